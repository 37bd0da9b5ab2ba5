#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/secure_store.h"
#include "components/form/loading_button.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"
#include "support/screen_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <atomic>

namespace {

QStringList &httpLog()
{
    static QStringList lines;
    return lines;
}

void captureHttpLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "tallyvane.http") == 0)
        httpLog().append(message);
}

bool replyArrived(int status)
{
    return httpLog().contains(QStringLiteral("status %1").arg(status));
}

// Answers `pattern` as given, except its first request, which it keeps without a word for as long as the
// object lives: a backend that accepted the connection and then went silent.
class SilentOnce
{
public:
    SilentOnce(RecordingServer &server, const std::string &method, const std::string &pattern, std::string body)
    {
        server.on(method, pattern,
                  [first = std::make_shared<std::atomic_bool>(true), over = _over, body](const httplib::Request &,
                                                                                         httplib::Response &response) {
                      if (first->exchange(false)) {
                          while (!*over)
                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                          return;
                      }
                      response.set_content(body, "application/json");
                  });
    }
    ~SilentOnce() { *_over = true; }

private:
    std::shared_ptr<std::atomic_bool> _over = std::make_shared<std::atomic_bool>(false);
};

int requestsTo(const RecordingServer &server, const std::string &path)
{
    const auto requests = server.requests();
    return int(std::count_if(requests.begin(), requests.end(),
                             [&path](const RecordedRequest &request) { return request.path == path; }));
}

// How long the client waits for a silent backend, in the tests that wait for it to give up.
constexpr std::chrono::milliseconds testSilenceLimit(1500);

} // namespace

// A backend that accepts the connection and never answers: the window keeps working while it waits, and
// closing it then is safe even when the answer finally comes (here when the server stops, with a 503).
class TestHangingBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void signInNeverAnsweredThenWindowClosed();
    void startUpNeverAnsweredThenWindowClosed();
    void screenLoadNeverAnsweredThenClosed_data();
    void screenLoadNeverAnsweredThenClosed();
    void silentSignInShowsConnectionCardThenSignsIn();
    void silentListShowsRetryThenLoads();

private:
    static void _expectNothingLeftOnScreen();

    std::unique_ptr<RecordingServer> _server;
    QtMessageHandler _previousHandler = nullptr;
};

void TestHangingBackend::initTestCase()
{
    setupLocator();
    QLoggingCategory::setFilterRules(QStringLiteral("tallyvane.http.debug=true"));
    _previousHandler = qInstallMessageHandler(captureHttpLog);
}

void TestHangingBackend::init()
{
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
    httpLog().clear();
    _server = std::make_unique<RecordingServer>();
    _server->makeCurrent();
}

void TestHangingBackend::cleanupTestCase()
{
    qInstallMessageHandler(_previousHandler);
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

void TestHangingBackend::_expectNothingLeftOnScreen()
{
    QCOMPARE(NavigationService::globalNavigatorKey().currentState(), nullptr);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestHangingBackend::signInNeverAnsweredThenWindowClosed()
{
    _server->hang("GET", "/api/v1/authenticate");
    auto app = std::make_unique<MyApp>();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    QTRY_COMPARE(app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));

    auto *matricule = findByAccessibleName<QLineEdit>(app.get(), "Matricule");
    auto *password = findByAccessibleName<QLineEdit>(app.get(), "Mot de passe");
    QTest::keyClicks(matricule, "M042");
    QTest::keyClicks(password, "secret-1");
    auto *submit = findByAccessibleName<LoadingButton>(app.get(), "Se connecter");
    QTRY_VERIFY(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    QTRY_VERIFY(submit->isLoading()); // the form's state arrives on a later turn of the event loop

    // Still usable while the backend keeps silent: keys reach the fields, the spinner turns.
    QTest::keyClicks(matricule, "7");
    QCOMPARE(matricule->text(), QStringLiteral("M0427"));

    app.reset();
    _server.reset(); // the sign-in request finally gets its 503, with nobody left to show it to
    QTRY_VERIFY(replyArrived(503));
    _expectNothingLeftOnScreen();
}

void TestHangingBackend::startUpNeverAnsweredThenWindowClosed()
{
    const auto stored = awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"}));
    QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
    _server->hang("GET", "/api/v1/users/u1");
    auto app = std::make_unique<MyApp>();
    app->show();
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    QCOMPARE(app->navigator()->routeNames(), QStringList{"splash_screen"});

    app.reset();
    _server.reset();
    QTRY_VERIFY(replyArrived(503));
    _expectNothingLeftOnScreen();
    // The session stays for the next start.
    const auto kept = awaitTask(AuthService::getAuthData());
    QVERIFY(kept.ok() && kept.value->has_value());
}

void TestHangingBackend::screenLoadNeverAnsweredThenClosed_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("path"); // the request the screen makes as it opens
    QTest::newRow("invoice list") << "facturations" << QVariant() << "/api/v1/factures";
    QTest::newRow("invoice detail") << "facturation" << QVariant(QStringLiteral("f1")) << "/api/v1/facture/f1";
    QTest::newRow("traffic registration") << "register_register" << QVariant() << "/api/v1/invoice/check";
}

void TestHangingBackend::screenLoadNeverAnsweredThenClosed()
{
    QFETCH(QString, route);
    QFETCH(QVariant, argument);
    QFETCH(QString, path);
    _server.reset(); // the screen test brings its own
    auto screen = std::make_unique<ScreenTest>();
    screen->server().hang("GET", path.toStdString());
    screen->open(QStringLiteral("home"));
    NavigationService::navigate(route, argument);
    const auto asked = [&screen, &path] {
        for (const RecordedRequest &request : screen->server().requests())
            if (request.path == path.toStdString())
                return true;
        return false;
    };
    QTRY_VERIFY(asked());

    // The rest of the window does not wait for it: another screen opens at once.
    NavigationService::navigate(QStringLiteral("settings"));
    QTRY_COMPARE(screen->inner()->routeNames().last(), QStringLiteral("settings"));

    screen.reset();
    if (route == u"facturations") // nobody will show the list: its load stops with the page
        QTRY_VERIFY(httpLog().contains(QStringLiteral("cancelled")));
    else // the screen's request finally gets its 503, with the screen long gone
        QTRY_VERIFY(replyArrived(503));
    QCOMPARE(NavigationService::nestedNavigatorKey().currentState(), nullptr);
    _expectNothingLeftOnScreen();
}

// A backend that keeps silent is given up on, as one that cannot be reached: the connection card, the form
// ready again, and the next sign-in goes through at once (nothing queues behind the silent request).
void TestHangingBackend::silentSignInShowsConnectionCardThenSignsIn()
{
    const std::chrono::milliseconds productionLimit = BackendClient::silenceLimit();
    QCOMPARE(productionLimit, std::chrono::milliseconds(30'000));
    BackendClient::setSilenceLimitForTesting(testSilenceLimit);
    const auto restore = qScopeGuard([productionLimit] { BackendClient::setSilenceLimitForTesting(productionLimit); });
    SilentOnce silent(*_server, "GET", "/api/v1/authenticate", R"({"_id":"u1","accessToken":"tok-1"})");
    _server->reply("GET", "/api/v1/users/u1", 200,
                   R"({"matricule":"M042","fullName":"Awa Koné","phoneNumber":"0","isFemale":true,"_id":"u1"})");
    auto app = std::make_unique<MyApp>();
    app->show();
    QTRY_COMPARE(app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));
    QTest::keyClicks(findByAccessibleName<QLineEdit>(app.get(), "Matricule"), "M042");
    QTest::keyClicks(findByAccessibleName<QLineEdit>(app.get(), "Mot de passe"), "secret-1");
    auto *submit = findByAccessibleName<LoadingButton>(app.get(), "Se connecter");
    QTRY_VERIFY(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);

    const auto shownCard = [&app]() -> QString {
        for (QWidget *card : app->findChildren<QWidget *>("overlayNotification"))
            if (card->isVisible())
                return card->findChild<QLabel *>("notificationDescription")->text();
        return {};
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownCard(), QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer"),
                              30'000);
    // The form's state reaches the button on the next turn of the event loop (the form's notices are queued),
    // which may come just after the card.
    QTRY_VERIFY(!submit->isLoading());
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_COMPARE(app->navigator()->routeNames(), (QStringList{"splash_screen", "login", "/"}));
    QCOMPARE(requestsTo(*_server, "/api/v1/authenticate"), 2);
    dismissFeedback();
}

// The invoice list's load gives up on a silent backend with the view of an unreachable one; its retry loads.
void TestHangingBackend::silentListShowsRetryThenLoads()
{
    const std::chrono::milliseconds productionLimit = BackendClient::silenceLimit();
    BackendClient::setSilenceLimitForTesting(testSilenceLimit);
    const auto restore = qScopeGuard([productionLimit] { BackendClient::setSilenceLimitForTesting(productionLimit); });
    _server.reset(); // the screen test brings its own
    auto screen = std::make_unique<ScreenTest>();
    SilentOnce silent(screen->server(), "GET", "/api/v1/factures", "[]");
    screen->open(QStringLiteral("facturations"));
    const auto errorView = [&screen]() -> QWidget * {
        QWidget *page = screen->page();
        return page ? page->findChild<QWidget *>("networkErrorScreen") : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(errorView() && errorView()->isVisible(), 30'000);
    QTest::mouseClick(findByAccessibleName<QPushButton>(screen->page(), "Réesayez"), Qt::LeftButton);
    QTRY_VERIFY(!errorView() || !errorView()->isVisible());
    QTRY_VERIFY(!screen->page()->findChild<QWidget *>("loadingIndicator")->isVisible());
    QCOMPARE(requestsTo(screen->server(), "/api/v1/factures"), 2);
}

QTEST_MAIN(TestHangingBackend)
#include "tst_hanging_backend.moc"
