/*
 * Each key is a function-local static, created on first call and then returned by reference for
 * the whole process.
 */
#include "shell/navigation_service.h"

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
