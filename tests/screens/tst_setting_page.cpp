/*
 * Tests the settings page's password form, placed as the nested page of a main page under an outer
 * navigator. Each test gets its fields from `init`: a fresh sign-in in the store, a new outer
 * navigator on "/", the nested navigator sent to "settings", and `_page` taken from it. Tests type
 * into fields found by accessible name and press the submit button. They then check the inline
 * error labels, the visible overlay card, the requests the recording server saw, and whether the
 * stored sign-in survived. `cleanup` drops any store a test installed, dismisses feedback and
 * destroys the navigator, so no widget outlives its test.
 */
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/secure_store.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "components/app_bar.h"
#include "components/form/loading_button.h"
#include "components/theme.h"
#include "navigation/navigation_service.h"
#include "screens/setting_page.h"
#include "shell/main_page.h"
#include "shell/route_generator.h"
#include "shell/side_bar.h"
#include "support/await_task.h"
#include "support/recording_server.h"
#include "support/screen_test.h"
#include "support/screenshot.h"
#include "support/watched_store.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <atomic>

namespace {

// The endpoint the form posts to; a test that expects a request first registers a reply or handler
// for this path.
const std::string passwordPath = "/api/v1/users-change-password";

// Stands in for the outer routes: "login" becomes a plain label holding the route name, so
// sign-out can be checked through `routeNames()` alone. Every other name is built by
// `RouteGenerator`.
QWidget *outerRoutes(const QString &name, const QVariant &arguments)
{
    if (name == QLatin1String("login"))
        return new QLabel(name);
    return RouteGenerator::generate(name, arguments);
}

} // namespace

// The password change inside a real main page, against the loopback server and the real keyring.
class TestSettingPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void blankFieldsShowTheirMessagesWithoutCard();
    void spacesAreBlankButSentUntouched();
    void shortCurrentPasswordIsRefusedWithoutRequest();
    void typedPasswordsStayHidden();
    void failureKeepsTheFormAndSession_data();
    void failureKeepsTheFormAndSession();
    void successSignsOut();
    void successAfterLeavingStillSignsOut();
    void pressesDuringARequestSendOneEach();
    void addressButtonOpensUploadWithoutWarning();
    void backArrowReturnsToThePageBeneath();

private:
    QLineEdit *_field(const QString &label) const;
    QLabel *_errorUnder(const QString &label) const;
    void _type(const QString &label, const QString &text) const;
    void _press() const;
    QWidget *_card() const;

    // The server lives for the whole test case, while the navigator is rebuilt for every test.
    std::unique_ptr<RecordingServer> _server;
    std::unique_ptr<Navigator> _outer;
    // Belongs to the widget tree under `_outer`, so it dangles between `cleanup` and the next
    // `init`.
    SettingPage *_page = nullptr;
};

void TestSettingPage::initTestCase()
{
    // Created once here; `init` makes it current and clears its recorded requests before each
    // test.
    _server = std::make_unique<RecordingServer>();
    UserModel user;
    user.fullName = QStringLiteral("Jean Dupont");
    // Put in the locator before any page is built, so the main page finds a user when `init` opens
    // it.
    locator().update<UserModel>(user);
    Theme::apply(ThemeMode::Light);
}

void TestSettingPage::init()
{
    _server->makeCurrent();
    _server->clearRequests();
    // Each test starts signed in: the success tests expect this entry gone, and the failure tests
    // expect it still there.
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    _outer = std::make_unique<Navigator>(NavigationService::globalNavigatorKey(), &outerRoutes);
    _outer->resize(1280, 800);
    _outer->show();
    // "/" builds the main page with its nested navigator, which `navigate` needs; the settings
    // page is then read back from that nested navigator.
    _outer->pushNamed("/");
    NavigationService::navigate("settings");
    _page = qobject_cast<SettingPage *>(NavigationService::nestedNavigatorKey().currentState()->currentPage());
    QVERIFY(_page);
}

void TestSettingPage::cleanup()
{
    // Drops the `WatchedStore` that `successSignsOut` installs, so its hook, which captures locals
    // of that test, is not called later.
    SecureStore::setInstance(nullptr);
    dismissFeedback();
    _outer.reset();
}

QLineEdit *TestSettingPage::_field(const QString &label) const
{
    // Returns the first line edit with that accessible name, or nullptr; callers dereference the
    // result unchecked, so the labels must match the page.
    for (auto *edit : _page->findChildren<QLineEdit *>())
        if (edit->accessibleName() == label)
            return edit;
    return nullptr;
}

QLabel *TestSettingPage::_errorUnder(const QString &label) const
{
    // Any label other than the current-password one maps to the new-password field's wrapper; the
    // error label is found by object name inside it.
    const QString field = label == QLatin1String("Mot de passe actuel") ? QStringLiteral("currentPasswordField")
                                                                        : QStringLiteral("newPasswordField");
    return _page->findChild<QWidget *>(field)->findChild<QLabel *>("errorText");
}

void TestSettingPage::_type(const QString &label, const QString &text) const
{
    QLineEdit *edit = _field(label);
    // Selecting first makes typing replace the old text. Empty text becomes a Backspace on the
    // selection, because `keyClicks` with nothing would leave the old text in place.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void TestSettingPage::_press() const
{
    QTest::mouseClick(_page->findChild<LoadingButton *>("submitButton"), Qt::LeftButton);
}

QWidget *TestSettingPage::_card() const
{
    // Several overlay cards may exist at once; only a visible one counts as shown.
    for (auto *card : _outer->findChildren<QWidget *>("overlayNotification"))
        if (card->isVisible())
            return card;
    return nullptr;
}

void TestSettingPage::blankFieldsShowTheirMessagesWithoutCard()
{
    const QString current = QStringLiteral("Mot de passe actuel");
    const QString fresh = QStringLiteral("Nouveau mot de passe");
    QVERIFY(!_errorUnder(current)->isVisible() && !_errorUnder(fresh)->isVisible());
    _press();
    QVERIFY(_errorUnder(current)->isVisible());
    QCOMPARE(_errorUnder(current)->text(), QStringLiteral("Saisissez le mot de passe actuel"));
    QVERIFY(_errorUnder(fresh)->isVisible());
    QCOMPARE(_errorUnder(fresh)->text(), QStringLiteral("Saisissez le nouveau mot de passe"));
    QVERIFY(!_card());

    // One typed character hides that field's error at once, without a press, and clearing it
    // brings the error back; the other field's error stays.
    _type(current, "a");
    QVERIFY(!_errorUnder(current)->isVisible());
    QVERIFY(_errorUnder(fresh)->isVisible());
    _type(current, "");
    QVERIFY(_errorUnder(current)->isVisible());
    // Validation failures never reach the server.
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestSettingPage::spacesAreBlankButSentUntouched()
{
    // Three spaces count as blank for validation, yet the second half shows the request body keeps
    // leading and trailing spaces as typed.
    _type("Mot de passe actuel", "   ");
    _type("Nouveau mot de passe", "x");
    _press();
    QVERIFY(_errorUnder("Mot de passe actuel")->isVisible());
    QVERIFY(!_errorUnder("Nouveau mot de passe")->isVisible());
    QCOMPARE(_server->requestCount(), size_t(0));

    _server->reply("POST", passwordPath, 401, R"({"code":"wrong_password"})");
    _type("Mot de passe actuel", " ancien ");
    _type("Nouveau mot de passe", " n");
    _press();
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    QCOMPARE(_server->lastRequest().body, std::string(R"({"oldPassword":" ancien ","newPassword":" n"})"));
}

void TestSettingPage::shortCurrentPasswordIsRefusedWithoutRequest()
{
    // "abcd" is 4 characters, one below the 5 that the card's message asks for, so a card appears
    // and nothing is sent. The new password "x" is only 1 character, yet it gets no inline error.
    _type("Mot de passe actuel", "abcd");
    _type("Nouveau mot de passe", "x");
    _press();
    QVERIFY(_card());
    QCOMPARE(_card()->accessibleName(), QStringLiteral("Erreur de mot de passe"));
    QCOMPARE(_card()->accessibleDescription(),
             QStringLiteral("Les mots de passe doivent etre composer de minimum 5 caracteres"));
    QCOMPARE(_server->requestCount(), size_t(0));

    // Five characters for the current one, one for the new one: sent (Enter in a field submits too).
    _server->reply("POST", passwordPath, 401, R"({"code":"wrong_password"})");
    _type("Mot de passe actuel", "abcde");
    QTest::keyClick(_field("Nouveau mot de passe"), Qt::Key_Return);
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    QCOMPARE(_server->lastRequest().body, std::string(R"({"oldPassword":"abcde","newPassword":"x"})"));
}

void TestSettingPage::typedPasswordsStayHidden()
{
    _type("Mot de passe actuel", "secret");
    _type("Nouveau mot de passe", "nouveau");
    QCOMPARE(_field("Mot de passe actuel")->displayText(), QString(6, QChar(0x2022)));
    QCOMPARE(_field("Nouveau mot de passe")->displayText(), QString(7, QChar(0x2022)));

    auto *main = qobject_cast<MainPage *>(_outer->currentPage());
    QTRY_COMPARE(main->sideBar()->selection(), (SideBarChangedData{2, 0}));
    QCoreApplication::processEvents(); // pending layouts
    saveScreenshot(_outer.get(), QStringLiteral("setting_page"));
}

// clang-format off
void TestSettingPage::failureKeepsTheFormAndSession_data()
{
    // A status of 0 means no reply is registered; the client is pointed at a closed port instead.
    QTest::addColumn<int>("status"); // 0: backend unreachable
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::newRow("wrong current password") << 401 << R"({"code":"wrong_password"})" << "Erreur d'authentification"
                                            << "Le mot de passe actuel saisi est  incorrect";
    QTest::newRow("server error") << 500 << "oops" << "Un problème rencontré"
                                  << "Une erreur s'est produite veuillez réesayer plus tard";
    // A 200 with an empty body is still treated as a failure, with the same card as a server
    // error.
    QTest::newRow("success without body") << 200 << "" << "Un problème rencontré"
                                          << "Une erreur s'est produite veuillez réesayer plus tard";
    QTest::newRow("unreachable") << 0 << "" << "Un problème rencontré"
                                 << "Veuillez vérifier votre connexion à internet et réessayer";
}
// clang-format on

void TestSettingPage::failureKeepsTheFormAndSession()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, description);
    // Only the reachable cases register a reply, because in the unreachable case the request never
    // arrives.
    if (status == 0)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    else
        _server->reply("POST", passwordPath, status, body.toStdString());

    _type("Mot de passe actuel", "ancien");
    _type("Nouveau mot de passe", "nouveau");
    _press();
    auto *submit = _page->findChild<LoadingButton *>("submitButton");
    // Checked straight after the press, before the reply is handled: the button shows loading
    // until the card appears.
    QVERIFY(submit->isLoading());
    QTRY_VERIFY(_card());
    QCOMPARE(_card()->accessibleName(), title);
    QCOMPARE(_card()->accessibleDescription(), description);
    QVERIFY(!submit->isLoading());
    QCOMPARE(_field("Mot de passe actuel")->text(), QStringLiteral("ancien"));
    QCOMPARE(_field("Nouveau mot de passe")->text(), QStringLiteral("nouveau"));
    // The outer stack still holds only the main page, so a failure never signs out.
    QCOMPARE(_outer->routeNames(), QStringList{"/"});
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && stored.value->has_value());
}

void TestSettingPage::successSignsOut()
{
    _server->reply("POST", passwordPath, 200, R"({"message":"ok"})");
    // The card is shown as the sign-out starts.
    auto store = std::make_unique<WatchedStore>();
    QPointer<QWidget> card;
    QStringList cardTexts;
    store->beforeRemove = [&] {
        // The card's texts are copied now because the card is destroyed with the main page when
        // the login route replaces it; the `QPointer` then turns null.
        card = _card();
        if (card)
            cardTexts = QStringList{card->accessibleName(), card->accessibleDescription()};
    };
    SecureStore::setInstance(std::move(store));

    _type("Mot de passe actuel", "ancien");
    _type("Nouveau mot de passe", "nouveau");
    _press();
    QTRY_COMPARE(_outer->routeNames(), QStringList{"login"});
    QCOMPARE(cardTexts, (QStringList{"Modification du mot de passe", "Le mot de passe a été modifié avec succes"}));
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
    QTRY_VERIFY(!card); // it belonged to the main page

    // Screen readers still hear it, on the sign-in page, where nothing of it is shown.
    const auto notice = [this] { return _outer->window()->findChild<QWidget *>("screenReaderNotice"); };
    // The notice is visible yet zero-sized, so it is announced as an accessibility notification
    // without being drawn.
    QTRY_VERIFY(notice() && notice()->isVisible());
    QVERIFY(notice()->size().isEmpty());
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(notice());
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE((QStringList{said->text(QAccessible::Name), said->text(QAccessible::Description)}), cardTexts);
}

void TestSettingPage::successAfterLeavingStillSignsOut()
{
    // Shared with the server's handler thread, which spins until the test sets the flag. This
    // holds the request in flight while the test acts on the page.
    auto release = std::make_shared<std::atomic_bool>(false);
    _server->on("POST", passwordPath, [release](const httplib::Request &, httplib::Response &response) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.set_content("{}", "application/json");
    });
    _type("Mot de passe actuel", "ancien");
    _type("Nouveau mot de passe", "nouveau");
    _press();
    QTRY_COMPARE(_server->requestCount(), size_t(1));
    QPointer<SettingPage> page = _page;
    // Leaving the page while the request is pending destroys the page; the sign-out must still run
    // when the reply arrives afterwards.
    QTest::mouseClick(_page->findChild<AppBar *>()->backButton(), Qt::LeftButton);
    QTRY_VERIFY(!page);

    *release = true;
    QTRY_COMPARE(_outer->routeNames(), QStringList{"login"});
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
}

void TestSettingPage::pressesDuringARequestSendOneEach()
{
    auto release = std::make_shared<std::atomic_bool>(false);
    _server->on("POST", passwordPath, [release](const httplib::Request &, httplib::Response &response) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.status = 401;
        response.set_content(R"({"code":"wrong_password"})", "application/json");
    });
    _type("Mot de passe actuel", "ancien");
    _type("Nouveau mot de passe", "nouveau");
    _press();
    // The second press comes while the first request is still held; each press sends its own
    // request, so two arrive.
    _press();
    QTRY_COMPARE(_server->requestCount(), size_t(2));
    auto *submit = _page->findChild<LoadingButton *>("submitButton");
    // The button keeps loading until the held replies are released.
    QVERIFY(submit->isLoading());
    *release = true;
    QTRY_VERIFY(_card());
    QTRY_VERIFY(!submit->isLoading());
    QCOMPARE(_card()->accessibleName(), QStringLiteral("Erreur d'authentification"));
}

void TestSettingPage::addressButtonOpensUploadWithoutWarning()
{
    QTest::mouseClick(_page->findChild<LoadingButton *>("addressesButton"), Qt::LeftButton);
    Navigator *inner = NavigationService::nestedNavigatorKey().currentState();
    // The addresses button pushes the upload screen above settings with the argument `false`.
    QCOMPARE(inner->routeNames(), (QStringList{"home", "settings", "facturation_adress"}));
    QCOMPARE(inner->topRoute()->arguments, QVariant(false));
}

void TestSettingPage::backArrowReturnsToThePageBeneath()
{
    auto *bar = _page->findChild<AppBar *>();
    QCOMPARE(bar->findChild<QLabel *>("appBarTitle")->text(), QStringLiteral("Parametres"));
    // Settings sits above "home" on the nested stack, so the back arrow is shown, and pressing it
    // pops to "home".
    QVERIFY(bar->backButton()->isVisible());
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    QCOMPARE(NavigationService::nestedNavigatorKey().currentState()->routeNames(), QStringList{"home"});

    // Opened as the main page's first route, nothing lies beneath.
    _outer->pushNamed("/", QStringLiteral("settings"));
    QWidget *first = NavigationService::nestedNavigatorKey().currentState()->currentPage();
    QVERIFY(!first->findChild<AppBar *>()->backButton()->isVisible());
}

QTEST_MAIN(TestSettingPage)
#include "tst_setting_page.moc"
