#include "components/feedback/transfer_progress_view.h"

#include "components/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The bar counts in thousandths: byte counts overflow its int range beyond 2 GB.
constexpr int barRange = 1000;

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::French, QLocale::France).toString(double(bytes) / 1e6, 'f', 1);
}

} // namespace

QString transferredText(qint64 done, qint64 total)
{
    return QStringLiteral("%1 Mo sur %2 Mo").arg(megabytes(done), megabytes(total));
}

TransferProgressView::TransferProgressView(const QString &name, bool cancellable, QWidget *parent)
    : QWidget(parent), _text(new QLabel(this)), _bar(new QProgressBar(this))
{
    _text->setObjectName(QStringLiteral("transferText"));
    _text->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Theme::current().onSurfaceVariant.name()));
    _bar->setObjectName(QStringLiteral("transferBar"));
    _bar->setAccessibleName(name);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->addWidget(_text, 1);
    if (cancellable) {
        _cancel = new QPushButton(this);
        _cancel->setObjectName(QStringLiteral("cancelTransferButton"));
        _cancel->setCursor(Qt::PointingHandCursor);
        connect(_cancel, &QPushButton::clicked, this, &TransferProgressView::cancelRequested);
        line->addWidget(_cancel);
    }
    layout->addLayout(line);
    layout->addWidget(_bar);
    reset();
}

void TransferProgressView::setProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        reset();
        return;
    }
    _bar->setRange(0, barRange);
    _bar->setValue(int(std::clamp<qint64>(done * barRange / total, 0, barRange)));
    // Only an upload can be stopped; once its body is all out, stopping it no longer takes the file
    // back, it only stops waiting for what the backend makes of it.
    const bool awaitingReply = _cancel && done >= total;
    _text->setText(awaitingReply ? QStringLiteral("Fichier envoyé, en attente du serveur…")
                                 : transferredText(done, total));
    if (_cancel)
        _setCancelText(awaitingReply ? QStringLiteral("Ne plus attendre") : QStringLiteral("Annuler"));
    // Read with the bar's value, so that a screen reader says how much in the user's own terms.
    _bar->setAccessibleDescription(_text->text());
}

void TransferProgressView::reset()
{
    _bar->setRange(0, 0);
    _text->clear();
    if (_cancel)
        _setCancelText(QStringLiteral("Annuler"));
    _bar->setAccessibleDescription(QString());
}

void TransferProgressView::_setCancelText(const QString &text)
{
    _cancel->setText(text);
    _cancel->setAccessibleName(text);
}

QString TransferProgressView::text() const
{
    return _text->text();
}
