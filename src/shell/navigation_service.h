#pragma once

#include "shell/navigator.h"

// The two navigator handles: the window's outer navigator and the main page's inner one.
class NavigationService
{
public:
    static NavigatorKey &globalNavigatorKey();
    static NavigatorKey &nestedNavigatorKey();
};
