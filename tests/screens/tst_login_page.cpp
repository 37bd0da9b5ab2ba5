/*
 * Drives the login screen through a complete MyApp talking to a RecordingServer, covering field
 * validation, layout, error cards, the busy state during sign-in, storage of the session and the
 * route stack that follows. Before each test, init removes any stored auth data, makes a fresh
 * server current and shows a new app, which must settle on splash_screen then login. Cleanup tears
 * the app down before the server. The helpers find controls by their accessible names and read the
 * visible error label under a field and the visible overlay card. HeldKeyring suspends the Secret
 * Service process with SIGSTOP, so that storing a session stays pending until the test releases
 * it.
 */
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <signal.h>

namespace {

// The reply body for the user lookup. Its "_id" matches the id returned by authenticate, so the
// lookup path is /api/v1/users/u1, and its fullName is what the successful sign-in reads back from
// the locator.
const std::string userJson =
    R"({"matricule":"M042","fullName":"Awa Koné","phoneNumber":"0700000000","isFemale":true,"_id":"u1"})";
const QString lengthMessage = QStringLiteral("Votre mot de passe doit contenir au moins 6 caracteres");

// The title and description texts of the overlay card currently shown.
struct Card
{
    QString title;
    QString description;
};

// The keyring's own process stopped for as long as this lives: every call to the Secret Service waits for
// it, as for a keyring that asks to be unlocked or a busy session bus.
class HeldKeyring
{
public:
    // Asks the session bus which process owns org.freedesktop.secrets and stops it. _pid is set
    // only when the reply is valid and kill succeeds, so holds() is false when no process was
    // stopped.
    HeldKeyring()
    {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (pid.isValid() && ::kill(pid_t(pid.value()), SIGSTOP) == 0)
            _pid = pid_t(pid.value());
    }
    // Resuming in the destructor means a QVERIFY that returns early still lets the keyring process
    // run again for the following tests.
    ~HeldKeyring() { release(); }
    // Copying is deleted so that two objects never send SIGCONT for the same stop.
    HeldKeyring(const HeldKeyring &) = delete;
    HeldKeyring &operator=(const HeldKeyring &) = delete;

    bool holds() const { return _pid > 0; }
    // std::exchange zeroes _pid before the signal is sent, so an explicit release followed by the
    // destructor resumes the process only once.
    void release()
    {
        if (_pid > 0)
            ::kill(std::exchange(_pid, 0), SIGCONT);
    }

private:
    // Zero means no process is held.
    pid_t _pid = 0;
};

} // namespace

// The login screen, driven as a user would: through the application root, with a real server and the
// real keyring.
class TestLoginPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAreFoundByTheirNames();
    void layoutFollowsTheWindow();
    void emptySubmitShowsBothMessagesAndSendsNothing();
    void passwordLengthRuleWhileTyping();
    void blankPasswordAfterSubmitIsRequiredNotShort();
    void failedSignInShowsItsCard_data();
    void failedSignInShowsItsCard();
    void spinnerWhileSigningInAndSecondPressIgnored();
    void signInStoresSessionFetchesUserAndOpensMain();
    void failedStartUpAfterSignInShowsLaunchError();
    void reloadDeletesSessionAndShowsNewLogin();
    void signInStaysBusyUntilTheMainPageShows_data();
    void signInStaysBusyUntilTheMainPageShows();

private:
    QLineEdit *field(const QString &label) const { return findByAccessibleName<QLineEdit>(_app.get(), label); }
    QPushButton *submitButton() const { return findByAccessibleName<QPushButton>(_app.get(), "Se connecter"); }
    QString errorUnder(const QString &label) const;
    void type(const QString &label, const QString &text);
    std::optional<Card> shownCard() const;
    void fillAndSubmit(const QString &matricule, const QString &password);

    std::unique_ptr<RecordingServer> _server;
    std::unique_ptr<MyApp> _app;
};

void TestLoginPage::initTestCase()
{
    // Runs once, before any test, so that the locator calls in the tests and in the app find it
    // already set up.
    setupLocator();
}

void TestLoginPage::init()
{
    // A session left over from an earlier test would let the app skip the login page. awaitTask
    // blocks until the removal finishes.
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
    _server = std::make_unique<RecordingServer>();
    // The server is made current before the app is built, so the app starts against it.
    _server->makeCurrent();
    _app = std::make_unique<MyApp>();
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    // Navigation from the splash screen is asynchronous. The splash route stays on the stack under
    // login.
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));
}

void TestLoginPage::cleanup()
{
    dismissFeedback();
    // The app is destroyed before the server it talks to.
    _app.reset();
    _server.reset();
}

QString TestLoginPage::errorUnder(const QString &label) const
{
    // The error label sits two levels above the line edit, in the same container as the input. A
    // hidden label counts as no error and yields an empty string.
    auto *error = field(label)->parentWidget()->parentWidget()->findChild<QLabel *>("errorText");
    return error->isVisible() ? error->text() : QString();
}

void TestLoginPage::type(const QString &label, const QString &text)
{
    QLineEdit *input = field(label);
    input->setFocus();
    // keyClicks appends to the field's current text. The length test relies on this to type one
    // character per call.
    QTest::keyClicks(input, text);
}

std::optional<Card> TestLoginPage::shownCard() const
{
    // Returns the first visible overlay card, skipping hidden ones, and nullopt when none is
    // shown.
    for (QWidget *card : _app->findChildren<QWidget *>("overlayNotification"))
        if (card->isVisible())
            return Card{card->findChild<QLabel *>("notificationTitle")->text(),
                        card->findChild<QLabel *>("notificationDescription")->text()};
    return std::nullopt;
}

void TestLoginPage::fillAndSubmit(const QString &matricule, const QString &password)
{
    type("Matricule", matricule);
    type("Mot de passe", password);
    // Validation follows typing, so the test waits until the button turns enabled before clicking
    // it.
    QTRY_VERIFY(submitButton()->isEnabled());
    QTest::mouseClick(submitButton(), Qt::LeftButton);
}

void TestLoginPage::controlsAreFoundByTheirNames()
{
    for (const QString name : {"Matricule", "Mot de passe"})
        QVERIFY2(field(name), qPrintable(name));
    QVERIFY(submitButton());
    auto *reload = findByAccessibleName<QToolButton>(_app.get(), "Recharger");
    QVERIFY(reload);
    QCOMPARE(reload->toolTip(), QStringLiteral("Recharger"));
    QCOMPARE(field("Mot de passe")->echoMode(), QLineEdit::Password);
    // Every visible, focusable widget on the page must carry both an accessible name and an object
    // name. A failure reports the widget's class.
    for (QWidget *control : _app->navigator()->currentPage()->findChildren<QWidget *>())
        if (control->focusPolicy() != Qt::NoFocus && control->isVisible())
            QVERIFY2(!control->accessibleName().isEmpty() && !control->objectName().isEmpty(),
                     control->metaObject()->className());

    // The keyboard walks the form in reading order.
    field("Matricule")->setFocus();
    // Tab order is Matricule, then Mot de passe, then the submit button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("Mot de passe"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), submitButton());
}

void TestLoginPage::layoutFollowsTheWindow()
{
    for (const QSize size : {QSize(1280, 800), QSize(1100, 700)}) { // both above the window's minimum size
        _app->resize(size);
        QWidget *page = _app->navigator()->currentPage();
        QWidget *block = page->findChild<QWidget *>("loginBlock");
        // The login block is 35% of the window width, so 1280 gives 448 and 1100 gives 385, and it
        // is centred to within one pixel. The test waits because the layout settles after the
        // resize.
        QTRY_COMPARE(block->width(), qRound(size.width() * 0.35));
        QTRY_VERIFY(qAbs(block->geometry().center().x() - page->width() / 2) <= 1);

        // The logo's 100-high area is centred on the card's top edge.
        QWidget *card = page->findChild<QWidget *>("loginCard");
        auto *logo = page->findChild<QLabel *>("logo");
        QVERIFY(logo->pixmap().deviceIndependentSize().height() <= 100.0);
        QCOMPARE(logo->height(), 100);
        const int cardTop = card->mapTo(block, QPoint(0, 0)).y() + 4; // inside the painted shadow
        // For a height of 100, QRect::center() gives top + 49, so adding 1 gives the true
        // midpoint, top + 50. That point must fall on the card's painted top edge, which is 4
        // pixels inside the widget.
        QCOMPARE(logo->geometry().center().y() + 1, cardTop);

        // Contents 30 from the card's painted edges; the button as wide as they are.
        QWidget *matricule = field("Matricule")->parentWidget()->parentWidget();
        // The field starts after the 4-pixel shadow plus 30 pixels of padding. The right side,
        // measured from the painted edge, leaves the same 30.
        QCOMPARE(matricule->mapTo(card, QPoint(0, 0)).x(), 4 + 30);
        QCOMPARE(card->width() - 4 - (matricule->mapTo(card, QPoint(0, 0)).x() + matricule->width()), 30);
        QVERIFY(submitButton()->height() >= 54);
        QCOMPARE(submitButton()->width(), matricule->width());

        auto *reload = page->findChild<QToolButton *>("reloadButton");
        // The reload button sits in the page's bottom-right corner, its right and bottom edges
        // within 30 pixels of the page's.
        QVERIFY(reload->geometry().right() > page->width() - 30);
        QVERIFY(reload->geometry().bottom() > page->height() - 30);
    }
    saveScreenshot(_app.get(), "login");
}

void TestLoginPage::emptySubmitShowsBothMessagesAndSendsNothing()
{
    QVERIFY(submitButton()->isEnabled()); // a fresh form counts as valid
    QCOMPARE(errorUnder("Matricule"), QString());
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    // Submitting an untouched form shows both "required" messages and disables the button until
    // the fields are filled.
    QTRY_COMPARE(errorUnder("Matricule"), QStringLiteral("Veuillez renseigner le matricule"));
    QCOMPARE(errorUnder("Mot de passe"), QStringLiteral("Veuillez renseigner le mot de passe"));
    QVERIFY(!submitButton()->isEnabled());
    saveScreenshot(_app.get(), "login_required_messages");

    type("Matricule", "M042");
    QTRY_COMPARE(errorUnder("Matricule"), QString());
    QVERIFY(!submitButton()->isEnabled()); // the password is still missing
    type("Mot de passe", "secret");
    QTRY_VERIFY(submitButton()->isEnabled());
    // No request reaches the server at any point in this test.
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestLoginPage::passwordLengthRuleWhileTyping()
{
    type("Matricule", "M042");
    const QString password = QStringLiteral("a b c");
    // The typed text grows as "a", "a ", "a b", "a b ", "a b c". Lengths 1 to 4 show the length
    // message with the button disabled, and length 5 clears both.
    for (int length = 1; length <= password.size(); ++length) {
        type("Mot de passe", password.mid(length - 1, 1));
        const bool tooShort = length < 5; // white space counts; the bound is 5 although the message says 6
        QTRY_COMPARE(errorUnder("Mot de passe"), tooShort ? lengthMessage : QString());
        QCOMPARE(submitButton()->isEnabled(), !tooShort);
        if (length == 2)
            saveScreenshot(_app.get(), "login_password_too_short");
    }
    QCOMPARE(field("Mot de passe")->text(), password); // nothing trimmed
}

void TestLoginPage::blankPasswordAfterSubmitIsRequiredNotShort()
{
    type("Matricule", "M042");
    // Five spaces pass the typing rule, since their length is 5, so the button is enabled. On
    // submit, a blank password is reported as missing rather than too short, and nothing is sent.
    type("Mot de passe", "     ");
    QTRY_VERIFY(submitButton()->isEnabled());
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_COMPARE(errorUnder("Mot de passe"), QStringLiteral("Veuillez renseigner le mot de passe"));
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestLoginPage::failedSignInShowsItsCard_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");

    const QString authTitle = QStringLiteral("Erreur d'authentification");
    const QString authText = QStringLiteral("Nom d'utilisateur ou mot de passe incorrect");
    const QString general = QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard");
    const QString problem = QStringLiteral("Un problème rencontré");
    // Any body with code wrong_credentials gives the authentication card, whether the status is
    // 400, 401 or 500. Other codes, plain text, non-JSON and a 200 without a token all give the
    // general card.
    QTest::newRow("401 wrong_credentials") << 401 << R"({"code":"wrong_credentials"})" << authTitle << authText;
    QTest::newRow("400 wrong_credentials")
        << 400 << R"({"code":"wrong_credentials","data":{}})" << authTitle << authText;
    QTest::newRow("500 wrong_credentials") << 500 << R"({"code":"wrong_credentials"})" << authTitle << authText;
    QTest::newRow("401 plain text") << 401 << "Unauthorized" << problem << general;
    QTest::newRow("403 other code") << 403 << R"({"code":"locked"})" << problem << general;
    QTest::newRow("200 without token") << 200 << R"({"_id":"u1"})" << problem << general;
    QTest::newRow("200 not json") << 200 << "<html></html>" << problem << general;
    QTest::newRow("unreachable backend (no status)")
        << 0 << "" << problem << QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer");
}

void TestLoginPage::failedSignInShowsItsCard()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, description);

    // A closed port makes the connection fail with no HTTP status at all. No reply is registered
    // in that case.
    if (status == 0)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    else
        _server->reply("GET", "/api/v1/authenticate", status, body.toStdString());
    fillAndSubmit("M042", "mot de passe");
    QTRY_VERIFY(shownCard());
    QCOMPARE(shownCard()->title, title);
    QCOMPARE(shownCard()->description, description);

    if (status != 0) {
        const RecordedRequest request = _server->lastRequest();
        QCOMPARE(request.path, std::string("/api/v1/authenticate"));
        // The credentials are sent as Basic auth: the base64 of "matricule:password", with the
        // space inside the password kept.
        QCOMPARE(request.header("Authorization"), "Basic " + QByteArray("M042:mot de passe").toBase64().toStdString());
    }
    QCOMPARE(_server->requestCount(), size_t(status != 0 ? 1 : 0));

    // The form stays filled and ready for another try; nothing was stored.
    QTRY_COMPARE(submitButton()->text(), QStringLiteral("Se connecter"));
    QVERIFY(submitButton()->isEnabled());
    QCOMPARE(field("Matricule")->text(), QStringLiteral("M042"));
    QCOMPARE(field("Mot de passe")->text(), QStringLiteral("mot de passe"));
    // A failed sign-in stores no session and leaves login as the top route.
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
    QCOMPARE(_app->navigator()->routeNames().last(), QStringLiteral("login"));
    if (status == 401 && title.startsWith("Erreur"))
        saveScreenshot(_app.get(), "login_wrong_credentials");
}

void TestLoginPage::spinnerWhileSigningInAndSecondPressIgnored()
{
    // The handler runs on the server's thread and spins until the flag is set. The shared_ptr
    // keeps the flag alive for the handler's copy.
    auto release = std::make_shared<std::atomic_bool>(false);
    _server->on("GET", "/api/v1/authenticate", [release](const httplib::Request &, httplib::Response &response) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.status = 401;
        response.set_content(R"({"code":"wrong_credentials"})", "application/json");
    });
    fillAndSubmit("M042", "secret");
    // While the request is pending, the button shows the progress indicator instead of text, but
    // keeps its accessible name.
    QTRY_VERIFY(submitButton()->text().isEmpty());
    QVERIFY(submitButton()->findChild<QWidget *>("progressIndicator")->isVisible());
    QCOMPARE(submitButton()->accessibleName(), QStringLiteral("Se connecter"));
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    if (screenshotsWanted())
        QTest::qWait(400); // let the spinner turn a little for the picture
    saveScreenshot(_app.get(), "login_signing_in");

    QTest::mouseClick(submitButton(), Qt::LeftButton); // ignored while the first one runs
    QTest::keyClick(field("Mot de passe"), Qt::Key_Return);
    // receivesNothingMore confirms that neither the second click nor Enter started another
    // request.
    QVERIFY(_server->receivesNothingMore());
    QCOMPARE(_server->requestCount(), size_t(1));

    *release = true;
    QTRY_VERIFY(shownCard());
    QCOMPARE(submitButton()->text(), QStringLiteral("Se connecter"));
    QVERIFY(!submitButton()->findChild<QWidget *>("progressIndicator")->isVisible());
}

void TestLoginPage::signInStoresSessionFetchesUserAndOpensMain()
{
    locator().update<AuthData>(AuthData{"old", "old-token"}); // a registered session is never presented
    // The session is read from "_id" and "accessToken", and the extra "role" field is ignored.
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1","role":"x"})");
    _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");

    type("Matricule", "M042");
    type("Mot de passe", "secret");
    QTRY_VERIFY(submitButton()->isEnabled());
    QTest::keyClick(field("Mot de passe"), Qt::Key_Return); // Enter signs in as the button does
    // Login stays on the stack under the main route "/".
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", "/"}));

    const auto requests = _server->requests();
    QCOMPARE(requests.size(), size_t(2));
    QCOMPARE(requests.at(0).path, std::string("/api/v1/authenticate"));
    QVERIFY(requests.at(0).header("Authorization").starts_with("Basic "));
    QCOMPARE(requests.at(1).path, std::string("/api/v1/users/u1"));
    // The user lookup uses the new token as a Bearer token, not the old session placed in the
    // locator above.
    QCOMPARE(requests.at(1).header("Authorization"), std::string("Bearer tok-1"));

    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && stored.value->has_value());
    QCOMPARE(**stored.value, (AuthData{"u1", "tok-1"}));
    QCOMPARE(locator().get<UserModel>().fullName, QStringLiteral("Awa Koné"));
    QVERIFY(!shownCard());
}

void TestLoginPage::failedStartUpAfterSignInShowsLaunchError()
{
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1"})");
    // Authentication succeeds, but the user lookup then fails, which leads to the launch error
    // page on top of login.
    _server->reply("GET", "/api/v1/users/u1", 500, "Internal Server Error");
    fillAndSubmit("M042", "secret");
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", "launch_error"}));

    // Its retry resumes the stored session without a new sign-in.
    _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");
    QTest::mouseClick(findByAccessibleName<QPushButton>(_app.get(), "Réessayer"), Qt::LeftButton);
    QTRY_COMPARE(_app->navigator()->routeNames().last(), QStringLiteral("/"));
    // The retry pushes no second login route.
    QCOMPARE(_app->navigator()->routeNames().count("login"), 1);
}

void TestLoginPage::reloadDeletesSessionAndShowsNewLogin()
{
    // A stored session and a half-typed form are in place before the reload. The reload must
    // delete the session, push a fresh splash_screen and login pair, send nothing, and show an
    // empty form.
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    type("Matricule", "M042");
    QTest::mouseClick(findByAccessibleName<QToolButton>(_app.get(), "Recharger"), Qt::LeftButton);
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", "splash_screen", "login"}));
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
    QCOMPARE(_server->requestCount(), size_t(0));
    QCOMPARE(field("Matricule")->text(), QString()); // a new, empty form
}

void TestLoginPage::signInStaysBusyUntilTheMainPageShows_data()
{
    QTest::addColumn<bool>("userFails");
    QTest::newRow("user fetched") << false;
    QTest::newRow("user lookup fails") << true;
}

// Once the credentials are accepted the sign-in still has to store the session and fetch the user: a
// slow keyring holds it there. The button, Enter and the reload wait with it; one main page ever.
void TestLoginPage::signInStaysBusyUntilTheMainPageShows()
{
    QFETCH(bool, userFails);
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1"})");
    if (userFails)
        _server->reply("GET", "/api/v1/users/u1", 500, "Internal Server Error", "text/plain");
    else
        _server->reply("GET", "/api/v1/users/u1", 200, userJson, "application/json; charset=utf-8");
    // The old session is set first, so that seeing tok-1 later proves the new one replaced it.
    locator().update<AuthData>(AuthData{"old", "old-token"});
    HeldKeyring keyring;
    // The test needs a running Secret Service process that it is allowed to stop.
    QVERIFY(keyring.holds());
    fillAndSubmit("M042", "secret");
    // The credentials accepted: the new session is registered, and its storing waits for the keyring.
    QTRY_COMPARE(locator().get<AuthData>().accessToken, QStringLiteral("tok-1"));
    // The user lookup has not been sent: it waits until storing the session, held by the keyring,
    // completes.
    QVERIFY(_server->receivesNothingMore());

    QVERIFY(submitButton()->text().isEmpty()); // its spinner
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTest::keyClick(field("Mot de passe"), Qt::Key_Return);
    auto *reload = findByAccessibleName<QToolButton>(_app.get(), "Recharger");
    // While the hold lasts, the submit button, Enter and the disabled reload button all do
    // nothing: one request so far and no route change.
    QVERIFY(!reload->isEnabled());
    QTest::mouseClick(reload, Qt::LeftButton);
    QVERIFY(_server->receivesNothingMore());
    QCOMPARE(_server->requestCount(), size_t(1));
    QCOMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));

    keyring.release();
    const QString end = userFails ? QStringLiteral("launch_error") : QStringLiteral("/");
    // After the release, exactly one end page is pushed. Checking the routes again after
    // receivesNothingMore makes sure no second page follows, with two requests in total.
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", end}));
    QVERIFY(_server->receivesNothingMore());
    QCOMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", end}));
    QCOMPARE(_server->requestCount(), size_t(2));
}

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
