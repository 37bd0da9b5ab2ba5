#include "screens/form_screen.h"

#include "backend/errors.h"
#include "backend/outcome.h"
#include "backend/transfer.h"
#include "components/app_bar.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/feedback/upload_owner.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "navigation/still_shown.h"

#include <QScrollArea>
#include <QVBoxLayout>

FormScreen::FormScreen(const QString &title, QWidget *parent)
    : QWidget(parent), _pageLayout(new QVBoxLayout(this)), _column(new QWidget), _columnLayout(new QVBoxLayout(_column))
{
    setAutoFillBackground(true);
    _pageLayout->setContentsMargins(0, 0, 0, 0);
    _pageLayout->setSpacing(0);
    _pageLayout->addWidget(new AppBar(title, this));
    _columnLayout->setContentsMargins(0, 0, 0, 0);
    _columnLayout->setSpacing(0);
}

void FormScreen::addToColumn(QWidget *widget)
{
    _columnLayout->addWidget(widget, 0, Qt::AlignHCenter);
}

void FormScreen::addThirdWide(QWidget *widget)
{
    _thirdWide.append(widget);
    addToColumn(widget);
}

void FormScreen::addGap(int height)
{
    _columnLayout->addSpacing(height);
}

void FormScreen::addSubmitButton(const QString &text, std::function<QCoro::Task<>()> onSubmit)
{
    auto *button = new LoadingButton(text, LoadingButton::Style::Tonal, _column);
    button->setObjectName(QStringLiteral("submitButton"));
    button->setFixedHeight(52);
    connect(button, &LoadingButton::clicked, this,
            [onSubmit = std::move(onSubmit)] { succeedsOrLogs(QStringLiteral("submission"), onSubmit()); });
    _submit = button;
    addToColumn(button);
    _progress = new TransferProgressView(QStringLiteral("Envoi du fichier"), true, _column);
    _progress->setObjectName(QStringLiteral("uploadProgress"));
    _progress->hide();
    addThirdWide(_progress);
}

void FormScreen::setForm(FormValidatorBloc *bloc, FormValidatorBuilder::Apply apply)
{
    _bloc = bloc;
    auto *builder =
        new FormValidatorBuilder(bloc, _column, [this, apply = std::move(apply)](const FormValidatorData &data) {
            apply(data);
            if (_submit) {
                _submit->setEnabled(data.isValid);
                _submit->setLoading(data.isLoading);
            }
        });
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    // No Tab stop of its own: Tab goes from control to control, and the area scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The column hugs its controls, at the top left of the page, 8 from the edges.
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(8, 8, 8, 8);
    pageColumn->addWidget(builder, 0, Qt::AlignLeft | Qt::AlignTop);
    pageColumn->addStretch();
    scroll->setWidget(page);
    _pageLayout->addWidget(scroll, 1);
    _applyWidths();
}

void FormScreen::reportFailure(const std::exception_ptr &error)
{
    if (isStillShown(this))
        OverlayNotifications::instance().notify(this, problemNotificationFor(error));
}

bool FormScreen::handleBackRequest()
{
    if (!UploadOwner::instance().isSending(this))
        return false;
    succeedsOrLogs(QStringLiteral("leaving during an upload"), _leaveOnceAllowed());
    return true;
}

QCoro::Task<> FormScreen::_leaveOnceAllowed()
{
    QPointer<FormScreen> self(this);
    if (!co_await UploadOwner::instance().mayLeave(this) || !self)
        co_return;
    // Still the page on top (the question is modal): leave it as the back request would have.
    if (Navigator *navigator = Navigator::of(self); navigator && navigator->currentPage() == self)
        navigator->pop();
}

QCoro::Task<std::optional<QByteArray>> FormScreen::sendForm(QCoro::Task<QByteArray> request,
                                                            std::shared_ptr<Transfer> transfer, QString fileName,
                                                            QString doneText)
{
    _bloc->setLoadingStatus(true);
    QList<QMetaObject::Connection> following;
    if (_progress) {
        _progress->reset();
        _progress->show();
        following = {connect(transfer.get(), &Transfer::progressed, _progress, &TransferProgressView::setProgress),
                     connect(_progress, &TransferProgressView::cancelRequested, transfer.get(), &Transfer::cancel)};
    }
    QPointer<FormScreen> self(this);
    // Built before the await: GCC 12 destroys a braced temporary inside an await expression twice.
    UploadOwner::Upload upload{this, std::move(fileName), std::move(doneText), transfer};
    const UploadOwner::End end = co_await UploadOwner::instance().run(std::move(upload), std::move(request));
    for (const QMetaObject::Connection &connection : std::as_const(following))
        QObject::disconnect(connection);
    if (self) {
        if (self->_progress)
            self->_progress->hide();
        self->_bloc->setLoadingStatus(false);
    }
    if (end.pageInFront) {
        // Stopped by the user while sending: not a failure, and the form stays as it was, ready to be sent
        // again. A reply no longer awaited the owner has told.
        if (end.reply.errorAs<TransferCancelled>())
            showMessageBar(self, QStringLiteral("Envoi annulé"));
        else if (!end.reply.ok() && !end.reply.errorAs<ReplyNotAwaited>())
            self->reportFailure(end.reply.error);
    }
    co_return end.reply.value;
}

void FormScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _applyWidths(); // the page follows the window, so this is also when the window's width changes
}

void FormScreen::_applyWidths()
{
    const int third = window()->width() / 3;
    for (const QPointer<QWidget> &widget : _thirdWide)
        if (widget)
            widget->setFixedWidth(third);
    if (_submit)
        _submit->setMinimumWidth(third);
}
