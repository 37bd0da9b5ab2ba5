#include "screens/form_screen.h"

#include "backend/errors.h"
#include "backend/outcome.h"
#include "backend/transfer.h"
#include "components/app_bar.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "components/feedback/transfer_progress_view.h"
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

QCoro::Task<std::optional<QByteArray>> FormScreen::sendForm(QCoro::Task<QByteArray> request,
                                                            std::shared_ptr<Transfer> transfer)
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
    const Outcome<QByteArray> reply = co_await capture(std::move(request));
    for (const QMetaObject::Connection &connection : std::as_const(following))
        QObject::disconnect(connection);
    if (self) {
        if (self->_progress)
            self->_progress->hide();
        self->_bloc->setLoadingStatus(false);
        // Stopped by the user: not a failure, and the form stays as it was, ready to be sent again.
        if (reply.errorAs<TransferCancelled>()) {
            if (isStillShown(self))
                showMessageBar(self, QStringLiteral("Envoi annulé"));
        } else if (!reply.ok()) {
            self->reportFailure(reply.error);
        }
    }
    co_return reply.value;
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
