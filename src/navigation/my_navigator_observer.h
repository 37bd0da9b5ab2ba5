#pragma once

#include "navigation/navigator.h"

#include <functional>

// Forwards a navigator's push, pop and remove events, each with its second route (see NavigatorObserver),
// to three callbacks. Modal routes (progress dialogs) are not pages and are not forwarded.
class MyNavigatorObserver : public NavigatorObserver
{
public:
    using Callback = std::function<void(const Route &route, const Route *previousRoute)>;

    MyNavigatorObserver(Callback onPush, Callback onPop, Callback onRemove);

    void didPush(const Route &route, const Route *previousRoute) override;
    void didPop(const Route &route, const Route *previousRoute) override;
    void didRemove(const Route &route, const Route *previousRoute) override;

private:
    Callback _onPush;
    Callback _onPop;
    Callback _onRemove;
};
