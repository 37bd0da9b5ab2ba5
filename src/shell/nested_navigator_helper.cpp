#include "shell/nested_navigator_helper.h"

#include <QVBoxLayout>

namespace {

// The first page and the nine latest: a day of side-bar clicks keeps the window as light, and as quick for
// a screen reader to walk, as its first hour.
constexpr int depthLimit = 10;

} // namespace

NestedNavigatorHelper::NestedNavigatorHelper(NavigatorKey &navigatorKey, const QString &initialRoute,
                                             Navigator::RouteFactory routeFactory,
                                             const QList<NavigatorObserver *> &observers, QWidget *parent)
    : QWidget(parent), _navigator(new Navigator(navigatorKey, std::move(routeFactory), this))
{
    setObjectName(QStringLiteral("nestedNavigatorHelper"));
    _navigator->setObjectName(QStringLiteral("nestedNavigator"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
    _navigator->setDepthLimit(depthLimit);
    for (NavigatorObserver *observer : observers)
        _navigator->addObserver(observer);
    _navigator->pushNamed(initialRoute);
}

bool NestedNavigatorHelper::handleBackRequest()
{
    if (!_navigator->canPop())
        return false;
    _navigator->maybePop();
    return true;
}
