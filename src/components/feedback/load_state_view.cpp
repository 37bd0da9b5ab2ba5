#include "components/feedback/load_state_view.h"

#include "components/feedback/circular_progress_indicator.h"
#include "components/feedback/error_screens.h"
#include "components/theme.h"

#include <QVBoxLayout>

LoadStateView::LoadStateView(QWidget *content, QWidget *parent)
    : QStackedWidget(parent), _spinner(new QWidget), _content(content)
{
    auto *layout = new QVBoxLayout(_spinner);
    auto *indicator = new CircularProgressIndicator(Theme::current().primary);
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    indicator->setAccessibleName(QStringLiteral("Chargement"));
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    addWidget(_spinner);
    addWidget(_content);
}

void LoadStateView::showLoading()
{
    setCurrentWidget(_spinner);
    _dropErrorView();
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
