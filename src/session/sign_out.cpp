/*
 * Navigation waits for the session deletion to finish; the always-false predicate removes every
 * route under "login".
 */
#include "session/sign_out.h"

#include "backend/auth_service.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"

QCoro::Task<void> signOut()
{
    co_await AuthService::removeAuthData();
    if (Navigator *outer = NavigationService::globalNavigatorKey().currentState())
        outer->pushNamedAndRemoveUntil(RouteNames::login, [](const Route &) { return false; });
}
