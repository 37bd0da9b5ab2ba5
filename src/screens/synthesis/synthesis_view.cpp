#include "screens/synthesis/synthesis_view.h"

#include "backend/outcome.h"
#include "components/feedback/message_bar.h"
#include "components/theme.h"
#include "documents/file_saving.h"
#include "navigation/still_shown.h"
#include "platform/log.h"
#include "platform/off_thread.h"
#include "screens/synthesis/partner_changes_table.h"
#include "screens/synthesis/synthesis_chart_view.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int sidePadding = 16;
constexpr qint64 drawingTurnMs = 4;

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("the chart could not be encoded as PNG");
    return bytes;
}

// What was left out of the sums, said once under the title.
QString noteOf(const InvoiceSynthesis &synthesis)
{
    QStringList parts;
    if (synthesis.withoutAmount > 0)
        parts.append(synthesis.withoutAmount == 1
                         ? QStringLiteral("1 facture sans montant")
                         : QStringLiteral("%1 factures sans montant").arg(synthesis.withoutAmount));
    if (synthesis.unreadableMonth > 0)
        parts.append(synthesis.unreadableMonth == 1
                         ? QStringLiteral("1 facture dont le mois est illisible")
                         : QStringLiteral("%1 factures dont le mois est illisible").arg(synthesis.unreadableMonth));
    return parts.isEmpty() ? QString() : QStringLiteral("Non comptées : ") + parts.join(QStringLiteral(", ")) + u'.';
}

QString comparisonOf(const InvoiceSynthesis &synthesis)
{
    const std::optional<InvoiceSynthesis::Month> latest = synthesis.latestMonth();
    if (!latest)
        return {};
    const QString month = InvoiceSynthesis::monthName(*latest);
    const QString before = InvoiceSynthesis::monthName(*latest - 1);
    if (!synthesis.previousMonthListed)
        return QStringLiteral("%1 : aucune facture de %2 dans la liste, pas de comparaison.").arg(month, before);
    return QStringLiteral("%1 comparé à %2 ; écart de 30 % ou plus signalé.").arg(month, before);
}

} // namespace

SynthesisView::SynthesisView(QWidget *parent)
    : QWidget(parent),
      _title(new QLabel(QStringLiteral("Synthèse"))),
      _note(new QLabel),
      _empty(new QLabel(QStringLiteral("Aucune facture à résumer."))),
      _charts(new QWidget),
      _chartsLayout(new QVBoxLayout(_charts)),
      _partnerTitle(new QLabel(QStringLiteral("Par partenaire"))),
      _comparison(new QLabel),
      _table(new PartnerChangesTable),
      _saveButton(new QPushButton(QStringLiteral("Enregistrer l'image"))),
      _trailing(new QWidget)
{
    setObjectName(QStringLiteral("synthesisView"));
    _charts->setObjectName(QStringLiteral("synthesisCharts"));
    _note->setObjectName(QStringLiteral("synthesisNote"));
    _note->setWordWrap(true);
    _comparison->setObjectName(QStringLiteral("synthesisComparison"));
    _comparison->setWordWrap(true);
    _saveButton->setObjectName(QStringLiteral("saveChartImageButton"));
    _saveButton->setAccessibleName(_saveButton->text());
    _saveButton->setCursor(Qt::PointingHandCursor);
    connect(_saveButton, &QPushButton::clicked, this, &SynthesisView::_saveImage);
    _chartsLayout->setContentsMargins(0, 0, 0, 0);
    _chartsLayout->setSpacing(12);
    _chartsLayout->addStretch(1); // the charts at the top of the room kept for them

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(sidePadding, 8, sidePadding, 0);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(_title);
    top->addStretch(1);
    top->addWidget(_saveButton);
    layout->addLayout(top);
    layout->addWidget(_note);
    layout->addWidget(_empty);
    layout->addWidget(_charts);
    layout->addSpacing(8);
    layout->addWidget(_partnerTitle);
    layout->addWidget(_comparison);
    layout->addWidget(_table);
    layout->addStretch(1);
    layout->addWidget(_trailing);
    _trailing->setFixedHeight(0);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the page's width never changes as charts come: each chart is laid out once.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    _applyTheme();
    _show(InvoiceSynthesis(), _generation);
}

void SynthesisView::setInvoices(QList<InvoiceModel> invoices, std::optional<QList<int>> rows)
{
    ++_generation; // whatever is being summed or drawn now is out of date
    Rows given{std::move(invoices), std::move(rows)};
    if (!isVisible()) {
        _pending = std::move(given);
        return;
    }
    _pending.reset();
    _summarize(std::move(given));
}

void SynthesisView::setTrailingSpace(int height)
{
    _trailing->setFixedHeight(height);
}

QList<SynthesisChartView *> SynthesisView::charts() const
{
    return _charts->findChildren<SynthesisChartView *>(QString(), Qt::FindDirectChildrenOnly);
}

void SynthesisView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_pending)
        _summarize(*std::exchange(_pending, std::nullopt));
}

void SynthesisView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        _applyTheme();
}

QCoro::Task<void> SynthesisView::_summarize(Rows rows)
{
    QPointer<SynthesisView> self(this);
    const int generation = _generation;
    // A hundred thousand invoices take tens of milliseconds to sum: the window keeps drawing meanwhile.
    const QFuture<InvoiceSynthesis> summing =
        QtConcurrent::run(&InvoiceSynthesis::of, std::move(rows.invoices), std::move(rows.rows));
    Outcome<InvoiceSynthesis> summed = co_await capture(OffThread::result(summing));
    if (!self || generation != _generation)
        co_return; // gone, or newer rows are being summed
    if (!summed.ok()) {
        qCWarning(logError).noquote() << "synthesis not made:" << summed.errorText();
        co_return;
    }
    _show(std::move(*summed.value), generation);
}

QCoro::Task<void> SynthesisView::_show(InvoiceSynthesis synthesis, int generation)
{
    QPointer<SynthesisView> self(this);
    _synthesis = std::move(synthesis);
    // A chart that had the focus gives it to the new one of its currency; the focus waits on the charts' frame
    // meanwhile rather than moving on to the next control, which a screen reader would say.
    QString focusedDevise;
    for (SynthesisChartView *chart : charts()) {
        if (chart->hasFocus()) {
            focusedDevise = chart->devise();
            _charts->setFocus(Qt::OtherFocusReason);
        }
        // Out of the view at once, so that the charts shown are only the new ones.
        chart->hide();
        chart->setParent(nullptr);
        chart->deleteLater();
    }

    const bool any = !_synthesis.currencies.isEmpty();
    _empty->setVisible(!any);
    _charts->setVisible(any);
    _saveButton->setEnabled(any);
    const QString note = noteOf(_synthesis);
    _note->setText(note);
    _note->setVisible(!note.isEmpty());
    const QString comparison = comparisonOf(_synthesis);
    _comparison->setText(comparison);
    _table->setAccessibleDescription(comparison);
    _table->setChanges(_synthesis.partners);
    _partnerTitle->setVisible(any);
    _comparison->setVisible(any);
    _table->setVisible(any);

    // A chart takes a few milliseconds to lay out and paint, mostly measuring its labels: the charts come over
    // several turns of the event loop, so that the window answers meanwhile however many currencies there are.
    QElapsedTimer turn;
    turn.start();
    // The room of every chart is kept from the start, so that the table below does not move down as each comes;
    // the charts' frame also takes now the width each chart is drawn at.
    const int count = int(_synthesis.currencies.size());
    _charts->setMinimumHeight(
        std::max(0, count * SynthesisChartView::chartHeight + (count - 1) * _chartsLayout->spacing()));
    _charts->parentWidget()->layout()->activate();
    QWidget *previous = _saveButton;
    for (const InvoiceSynthesis::CurrencyTotals &totals : std::as_const(_synthesis.currencies)) {
        if (turn.hasExpired(drawingTurnMs)) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self || generation != _generation)
                co_return; // gone, or newer rows replace these
            turn.restart();
        }
        auto *chart = new SynthesisChartView(_synthesis.months, totals, _charts);
        // Shown now at the width the layout will give it, rather than laid out twice on a later turn.
        chart->resize(_charts->width(), chart->height());
        _chartsLayout->insertWidget(_chartsLayout->count() - 1, chart);
        chart->show();
        chart->repaint(); // in this turn too: a new chart's first painting lays its texts out, the longer part
        setTabOrder(previous, chart);
        previous = chart;
        if (!focusedDevise.isNull() && totals.devise == focusedDevise)
            chart->setFocus(Qt::OtherFocusReason);
    }
    setTabOrder(previous, _table->horizontalHeader());
    setTabOrder(_table->horizontalHeader(), _table);
    if (_charts->hasFocus()) // its currency is gone: the first chart, or the image button, takes the focus
        (any ? static_cast<QWidget *>(charts().constFirst()) : _saveButton)->setFocus(Qt::OtherFocusReason);
    Q_EMIT updated();
}

void SynthesisView::_applyTheme()
{
    const Theme &theme = Theme::current();
    _title->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 18px; font-weight: 600; }").arg(theme.onSurface.name()));
    _partnerTitle->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 16px; font-weight: 600; }").arg(theme.onSurface.name()));
    const QString small = QStringLiteral("QLabel { color: %1; }").arg(theme.onSurfaceVariant.name());
    _note->setStyleSheet(small);
    _comparison->setStyleSheet(small);
    _empty->setStyleSheet(small);
    _saveButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px; padding: 0 20px;"
                       " min-height: 36px; font-weight: 500; }"
                       "QPushButton:hover, QPushButton:focus { background: %3; }"
                       "QPushButton:disabled { color: %4; }")
            .arg(theme.secondaryContainer.name(), theme.onSecondaryContainer.name(),
                 theme.secondaryContainer.darker(112).name(), theme.onSurfaceVariant.name()));
}

QCoro::Task<void> SynthesisView::_saveImage()
{
    QPointer<QWidget> self(this);
    const QImage image = _charts->grab().toImage();
    const std::optional<InvoiceSynthesis::Month> latest = _synthesis.latestMonth();
    const QString name = latest ? QStringLiteral("synthese-%1-%2.png")
                                      .arg(*latest / 12)
                                      .arg(*latest % 12 + 1, 2, 10, QLatin1Char('0'))
                                : QStringLiteral("synthese.png");
    // Named before the first co_await: g++ 12 mishandles a braced list inside one.
    const FileTypeFilter pngFilter{QStringLiteral("Images PNG"), {QStringLiteral("*.png")}};
    std::optional<QString> path;
    bool failed = false;
    try {
        // Encoding a large picture takes a moment: off the UI thread.
        const QFuture<QByteArray> encoding = QtConcurrent::run(pngOf, image);
        const QByteArray png = co_await OffThread::result(encoding);
        path = co_await saveThroughDialog(png, name, pngFilter, FileKind::Images);
    } catch (const std::exception &error) {
        qCWarning(logError) << "chart image not saved:" << error.what();
        failed = true;
    }
    if (!isStillShown(self))
        co_return;
    if (failed)
        showMessageBar(self, QStringLiteral("L'image n'a pas pu être enregistrée"));
    else if (path)
        showFileSavedBar(self, *path);
}
