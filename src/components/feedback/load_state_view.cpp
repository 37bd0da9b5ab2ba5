#include "components/feedback/load_state_view.h"

#include "components/feedback/circular_progress_indicator.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/theme.h"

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
    setCurrentWidget(_spinner);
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
    setCurrentWidget(view);
    _dropErrorView();
    _error = view;
}

void LoadStateView::showContent()
{
    setCurrentWidget(_content);
    _dropErrorView();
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
