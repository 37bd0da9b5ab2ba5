/*
 * Clears the stored credentials, then, if the outer navigator exists, pushes login with a
 * predicate that keeps no earlier route.
 */
#include "shell/sign_out.h"

#include "backend/auth_service.h"
#include "shell/navigation_service.h"

QCoro::Task<void> signOut()
{
    co_await AuthService::removeAuthData();
    if (Navigator *outer = NavigationService::globalNavigatorKey().currentState())
        outer->pushNamedAndRemoveUntil(QStringLiteral("login"), [](const Route &) { return false; });
}
