/*
 * Picks the first outer route from the stored session, registering the session and then the
 * fetched user in the locator before "/" is pushed.
 */
#include "shell/handle_start_up.h"

#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/unique_instance.h"
#include "shell/navigation_service.h"
#include "shell/navigator.h"

namespace {

void pushOuter(const QString &name)
{
    // Without a mounted outer navigator the route is silently not pushed.
    if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState())
        navigator->pushNamed(name);
}

} // namespace

QCoro::Task<void> handleStartUp()
{
    const std::optional<AuthData> auth = co_await AuthService::getAuthData();
    if (!auth) {
        pushOuter(QStringLiteral("login"));
        co_return;
    }
    // Registered before the user is fetched, so that request presents the stored token.
    locator().update<AuthData>(*auth);
    UserModel user = co_await Api::getUser(auth->id);
    locator().update<UserModel>(std::move(user));
    pushOuter(QStringLiteral("/"));
}
