#pragma once

#include "navigation/navigator.h"

// The two navigator handles: the window's outer navigator and the main page's inner one.
class NavigationService
{
public:
    static NavigatorKey &globalNavigatorKey();
    static NavigatorKey &nestedNavigatorKey();

    // Pushes `name` on the main page's inner navigator; does nothing while no main page is shown.
    // Throws UnknownRouteError for a name the inner route table does not know.
    static void navigate(const QString &name, const QVariant &arguments = {});
};
