/*
 * Keeps each navigator key as a function-local static made on first use. navigate pushes onto
 * whichever navigator currently holds the nested key.
 */
#include "navigation/navigation_service.h"

NavigatorKey &NavigationService::globalNavigatorKey()
{
    static NavigatorKey key;
    return key;
}

NavigatorKey &NavigationService::nestedNavigatorKey()
{
    static NavigatorKey key;
    return key;
}

void NavigationService::navigate(const QString &name, const QVariant &arguments)
{
    if (Navigator *inner = nestedNavigatorKey().currentState())
        inner->pushNamed(name, arguments);
}
