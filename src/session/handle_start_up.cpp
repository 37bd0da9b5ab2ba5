#include "session/handle_start_up.h"

#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/outcome.h"
#include "backend/unique_instance.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "platform/log.h"

namespace {

void pushOuter(const QString &name)
{
    if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState()) {
        qCInfo(logStartUp).noquote() << "opening:" << name;
        navigator->pushNamed(name);
    }
}

} // namespace

QCoro::Task<void> handleStartUp()
{
    qCInfo(logStartUp) << "reading the stored session";
    const std::optional<AuthData> auth = co_await AuthService::getAuthData();
    qCInfo(logStartUp) << "stored session read";
    if (!auth) {
        pushOuter(RouteNames::login);
        co_return;
    }
    // Registered before the user is fetched, so that request presents the stored token.
    locator().update<AuthData>(*auth);
    UserModel user = co_await Api::getUser(auth->id);
    locator().update<UserModel>(std::move(user));
    pushOuter(RouteNames::mainPage);
}

QCoro::Task<void> handleStartUpOr(QString fallbackRoute)
{
    // Named first: g++ 12 mishandles temporaries inside a co_await that sits in a condition.
    const QString what = QStringLiteral("start-up failed, going to ") + fallbackRoute;
    const bool started = co_await succeedsOrLogs(what, handleStartUp());
    if (!started)
        pushOuter(fallbackRoute);
}
