#include "components/feedback/load_state_view.h"

#include "components/feedback/circular_progress_indicator.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/theme.h"
#include "navigation/navigator.h"

#include <QApplication>
#include <QVBoxLayout>

LoadStateView::LoadStateView(QWidget *content, QWidget *parent)
    : QStackedWidget(parent),
      _spinner(new QWidget),
      _indicator(new CircularProgressIndicator(Theme::current().primary)),
      _arrived(new TransferProgressView(QStringLiteral("Chargement"), false)),
      _content(content)
{
    auto *layout = new QVBoxLayout(_spinner);
    _indicator->setObjectName(QStringLiteral("loadingIndicator"));
    _indicator->setAccessibleName(QStringLiteral("Chargement"));
    layout->addWidget(_indicator, 0, Qt::AlignCenter);
    _arrived->setObjectName(QStringLiteral("loadingProgress"));
    _arrived->setFixedWidth(320);
    _arrived->hide();
    layout->addWidget(_arrived, 0, Qt::AlignCenter);
    addWidget(_spinner);
    addWidget(_content);
}

void LoadStateView::showLoading()
{
    _arrived->hide();
    _indicator->show();
    _switchTo(_spinner);
    _dropErrorView();
}

void LoadStateView::showArrived(qint64 done, qint64 total)
{
    _arrived->setProgress(done, total);
    _arrived->setVisible(total > 0);
    _indicator->setVisible(total <= 0);
}

void LoadStateView::showError(std::exception_ptr error, std::function<void()> onRetry)
{
    ErrorScreenBase *view = errorScreenFor(std::move(error), std::move(onRetry));
    addWidget(view);
    _switchTo(view);
    _dropErrorView();
    _error = view;
}

void LoadStateView::showContent()
{
    _switchTo(_content);
    _dropErrorView();
}

void LoadStateView::_switchTo(QWidget *view)
{
    // The focus inside the part that goes leaves it first: hidden with it, it would go to the next control in
    // the window's Tab order, which a screen reader would read out. It comes back with what shows: to the
    // control it left in the content, else to the first named control (the error view's retry).
    QWidget *focus = QApplication::focusWidget();
    if (isAncestorOf(focus)) {
        if (_content->isAncestorOf(focus))
            _contentFocus = focus;
        focus->clearFocus();
        _focusAwaited = true;
    }
    setCurrentWidget(view);
    if (view == _spinner)
        return;
    if (std::exchange(_focusAwaited, false)) {
        QWidget *target = view == _content && _contentFocus && _contentFocus->isVisibleTo(this)
                              ? _contentFocus.data()
                              : Navigator::openingControl(view);
        (target ? target : view)->setFocus(Qt::OtherFocusReason);
    }
    Navigator::contentShown(this);
}

void LoadStateView::_dropErrorView()
{
    // Later: the view's own retry button may be what led here.
    if (_error) {
        removeWidget(_error);
        _error->deleteLater();
        _error = nullptr;
    }
}
