/*
 * Adapts NavigatorObserver to three stored callbacks. Each hook passes its route and the other
 * route straight to the matching callback, but only when the route is not modal.
 */
#include "navigation/my_navigator_observer.h"

MyNavigatorObserver::MyNavigatorObserver(Callback onPush, Callback onPop, Callback onRemove)
    : _onPush(std::move(onPush)), _onPop(std::move(onPop)), _onRemove(std::move(onRemove))
{ }

void MyNavigatorObserver::didPush(const Route &route, const Route *previousRoute)
{
    if (!route.modal)
        _onPush(route, previousRoute);
}

void MyNavigatorObserver::didPop(const Route &route, const Route *previousRoute)
{
    if (!route.modal)
        _onPop(route, previousRoute);
}

void MyNavigatorObserver::didRemove(const Route &route, const Route *previousRoute)
{
    if (!route.modal)
        _onRemove(route, previousRoute);
}
