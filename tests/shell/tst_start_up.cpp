/*
 * Drives the start-up decision through the application root, against a recording stub server and
 * the real secure store. With no session it goes to login without a request, and with a stored
 * session it fetches the user and opens the main page. Unreachable, refusing or unreadable cases
 * fall back to login. init clears the stored session and makes a fresh server current before each
 * test, so no test sees another's session or requests.
 */
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/secure_store.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The user body served when a stored session is resumed; its full name is then checked in the
// registry.
const std::string userJson =
    R"({"matricule":"M042","fullName":"Awa Koné","phoneNumber":"0700000000","isFemale":true,"_id":"u1"})";

// Counts paints of the start-up screen and notes how many there were when the next route came.
class FirstFrameProbe : public QObject, public NavigatorObserver
{
public:
    int paints = 0;
    // Stays -1 until the first push, then holds the paint count at that moment.
    int paintsAtNextRoute = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every paint go through to the page.
        return false;
    }
    void didPush(const Route &, const Route *) override
    {
        // Only the first push is noted, so later routes cannot overwrite it.
        if (paintsAtNextRoute < 0)
            paintsAtNextRoute = paints;
    }
    void didPop(const Route &, const Route *) override { }
    void didRemove(const Route &, const Route *) override { }
};

QStringList routes(const MyApp &app)
{
    return app.navigator()->routeNames();
}

} // namespace

// The start-up decision, driven through the application root against a real server and the real keyring.
class TestStartUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void firstStartDrawsTheLogoThenShowsLoginWithoutRequest();
    void storedSessionResumesWithoutPassword();
    void unreachableBackendLeadsToLoginAndKeepsSession();
    void refusedTokenLeadsToLoginAndNextStartResumes();
    void unreadableStoredSessionLeadsToLogin();
    void launchErrorRetryRunsTheStartUpAgain();

private:
    std::unique_ptr<RecordingServer> _server;
};

void TestStartUp::initTestCase()
{
    // Set-up may only run once per process, so it is not done in init.
    setupLocator();
}

void TestStartUp::init()
{
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
    _server = std::make_unique<RecordingServer>();
    _server->makeCurrent();
}

void TestStartUp::firstStartDrawsTheLogoThenShowsLoginWithoutRequest()
{
    MyApp app;
    FirstFrameProbe probe;
    // Before show the navigator already holds the splash page, so the filter catches its very
    // first paint.
    QWidget *splash = app.navigator()->currentPage();
    splash->installEventFilter(&probe);
    app.navigator()->addObserver(&probe);
    QCOMPARE(splash->objectName(), QStringLiteral("splashScreenPage"));
    // The logo is 296 wide in device-independent pixels, whatever the pixel ratio.
    QCOMPARE(splash->findChild<QLabel *>("logo")->pixmap().deviceIndependentSize().width(), 296.0);

    app.show();
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login"}));
    QVERIFY2(probe.paintsAtNextRoute >= 1, "the logo is drawn before the start-up decides");
    // There is no stored session, so start-up never asks the server.
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestStartUp::storedSessionResumesWithoutPassword()
{
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");

    MyApp app;
    app.show();
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "/"}));
    QCOMPARE(_server->requestCount(), size_t(1));
    // The one request carries the stored token as a bearer token.
    QCOMPARE(_server->lastRequest().header("Authorization"), std::string("Bearer tok-1"));
    QCOMPARE(locator().get<UserModel>().fullName, QStringLiteral("Awa Koné"));
    QCOMPARE(locator().get<AuthData>(), (AuthData{"u1", "tok-1"}));
}

void TestStartUp::unreachableBackendLeadsToLoginAndKeepsSession()
{
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    // The backend address now points at a closed port, so the user fetch cannot connect.
    BackendClient::setBaseUrlForTesting(closedPortBaseUrl());

    MyApp app;
    app.show();
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login"}));
    QVERIFY(!app.findChild<QWidget *>("overlayNotification")); // no message at start-up
    const auto stored = awaitTask(AuthService::getAuthData());
    // The failed connection does not delete the stored session.
    QVERIFY(stored.ok() && stored.value->has_value());
}

void TestStartUp::refusedTokenLeadsToLoginAndNextStartResumes()
{
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "expired"})).ok());
    // A different record sits in the registry first, so the check below shows that start-up
    // replaced it.
    locator().update<AuthData>(AuthData{"other", "other"});
    _server->reply("GET", "/api/v1/users/u1", 401, R"({"code":"unauthorized"})");
    {
        MyApp app;
        app.show();
        QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login"}));
        // The stored record was registered before the fetch failed, and stays stored.
        QCOMPARE(locator().get<AuthData>(), (AuthData{"u1", "expired"}));
    }
    _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");
    // The first app was destroyed with its block; this second start reuses the same stored token.
    MyApp nextStart;
    nextStart.show();
    QTRY_COMPARE(routes(nextStart), (QStringList{"splash_screen", "/"}));
    QCOMPARE(_server->lastRequest().header("Authorization"), std::string("Bearer expired"));
}

void TestStartUp::unreadableStoredSessionLeadsToLogin()
{
    // A record without a usable session is written directly under the session key.
    QVERIFY(awaitTask(SecureStore::instance().write(AuthService::storageKey, QStringLiteral("{\"_id\":1}"))).ok());
    MyApp app;
    app.show();
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login"}));
    QCOMPARE(_server->requestCount(), size_t(0));
    const auto raw = awaitTask(SecureStore::instance().read(AuthService::storageKey));
    QVERIFY(raw.ok() && raw.value->has_value());
    QCOMPARE(**raw.value, QStringLiteral("{\"_id\":1}")); // left for the next sign-in to overwrite
}

void TestStartUp::launchErrorRetryRunsTheStartUpAgain()
{
    MyApp app;
    app.show();
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login"}));
    // The error page is pushed by hand so its texts and image can be checked.
    app.navigator()->pushNamed("launch_error");
    QWidget *page = app.navigator()->currentPage();
    QCOMPARE(page->findChild<QLabel *>("errorTitle")->text(),
             QStringLiteral("Une erreur s'est produite lors du lancement"));
    QCOMPARE(page->findChild<QLabel *>("errorDescription")->text(),
             QStringLiteral("Veuillez vérifier votre connexion au serveur et réessayer"));
    const QPixmap image = page->findChild<QLabel *>("errorImage")->pixmap();
    QCOMPARE(image.deviceIndependentSize().width(), 192.0);
    saveScreenshot(&app, "launch_error");

    // The backend is back and a session is stored: the retry resumes it without a password.
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");
    auto *retry = findByAccessibleName<QPushButton>(&app, QStringLiteral("Réessayer"));
    QVERIFY(retry);
    // The retry button must be at least 120 by 48.
    QVERIFY(retry->width() >= 120 && retry->height() >= 48);
    QTest::mouseClick(retry, Qt::LeftButton);
    // The click pushes the splash page at once, before any request runs.
    QCOMPARE(routes(app).last(), QStringLiteral("splash_screen"));
    // The earlier routes stay below: start-up pushes the splash page, then the main page on top.
    QTRY_COMPARE(routes(app), (QStringList{"splash_screen", "login", "launch_error", "splash_screen", "/"}));
}

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
