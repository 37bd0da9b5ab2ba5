/*
 * Tests the side bar shell: the name-shortening and avatar rules, the bar's entries, and what
 * clicks and keys on them emit. It also tests the user card, which reads the signed-in user from
 * the registry, and sign-out through a real navigator. Several tests leave state in the
 * process-wide registry, so slot order matters: the empty-card test must run before any user is
 * registered. cleanup puts the default secure store back after the tests that swap it.
 */
#include "backend/auth_service.h"
#include "backend/secure_store.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "navigation/navigation_service.h"
#include "shell/circle_avatar_letters.h"
#include "shell/main_page.h"
#include "shell/route_generator.h"
#include "shell/side_bar.h"
#include "shell/side_bar_bottom_widget.h"
#include "shell/side_bar_item_widget.h"
#include "shell/string_utils.h"
#include "support/await_task.h"
#include "support/watched_store.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

UserModel userNamed(const QString &fullName)
{
    UserModel user;
    user.matricule = QStringLiteral("M001");
    user.fullName = fullName;
    user.phoneNumber = QStringLiteral("0102030405");
    user.id = QStringLiteral("u1");
    return user;
}

// A store whose deletion is refused, as by a locked keyring.
class RefusingStore : public SecureStore
{
public:
    // Counts deletion attempts, so a test can show that one click tried exactly once.
    int removals = 0;

    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    // The trailing co_return makes this a coroutine, so the error reaches the sign-out through the
    // task after the count has gone up.
    QCoro::Task<void> remove(QString) override
    {
        ++removals;
        throw SecureStoreError(QStringLiteral("keyring locked"));
        co_return;
    }
};

// The outer routes the sign-out needs; only "/" is the real page.
QWidget *outerRoutes(const QString &name, const QVariant &arguments)
{
    // Both start-up pages are plain labels carrying their route name; every other name, "/"
    // included, is built by the real generator.
    if (name == QLatin1String("splash_screen") || name == QLatin1String("login"))
        return new QLabel(name);
    return RouteGenerator::generate(name, arguments);
}

QList<SideBarGroup> twoGroups()
{
    // Four entries in all, three in group 0 and one in group 1, so the last flat entry belongs to
    // group 1.
    return {SideBarGroup{{{0xe173, "Tallyvane"}, {0xe1a1, "Facturation"}, {0xe8b8, "Paramètres"}}},
            SideBarGroup{{{0xe8b8, "Autre"}}}};
}

} // namespace

class TestSideBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shorterName_data();
    void shorterName();
    void avatar_data();
    void avatar();
    void cardWithoutSignedInUserIsEmpty();
    void noSelectionLeavesEveryEntryClickable();
    void clickingSelectedEntryDoesNothing();
    void keyboardActivatesEntry_data();
    void keyboardActivatesEntry();
    void userCardReadsRegistryWhenShown();
    void signOutDeletesSessionThenLeavesLoginAlone();
    void failedSignOutKeepsMainPage();
    void cleanup();
};

void TestSideBar::cleanup()
{
    // Null puts the default store back, which failedSignOutKeepsMainPage relies on, so a swapped
    // store never reaches the next test.
    SecureStore::setInstance(nullptr);
}

// clang-format off
void TestSideBar::shorterName_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("shorter");
    // Each word but the last becomes its capital initial and a dot, and the last word gets a
    // capital first letter: "DUPONT Marie" gives "D. Marie". Runs of spaces count as one, and a
    // blank name gives an empty string.
    QTest::newRow("three words") << "marie claire dupont" << "M. C. Dupont";
    QTest::newRow("upper case first") << "DUPONT Marie" << "D. Marie";
    QTest::newRow("one word") << "lucie" << "Lucie";
    QTest::newRow("two words") << "Jean Dupont" << "J. Dupont";
    QTest::newRow("accented") << "élodie martin" << "É. Martin";
    QTest::newRow("extra spaces") << "  jean   dupont " << "J. Dupont";
    QTest::newRow("one letter") << "x" << "X";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("empty") << "" << "";
}
// clang-format on

void TestSideBar::shorterName()
{
    QFETCH(QString, fullName);
    QFETCH(QString, shorter);
    QCOMPARE(StringUtils::getShorterName(fullName), shorter);
}

// clang-format off
void TestSideBar::avatar_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QRgb>("color");
    // Initials are the first letters of the first two words, or the first two letters of a single
    // word, in capitals. The colour index is the first initial's code plus twice the second's,
    // modulo 9; for "JD" that is 74 + 136 = 210, index 3.
    QTest::newRow("two words") << "Jean Dupont" << "JD" << QRgb(0xFF4CAF50); // 1×74 + 2×68 = 210, 210 mod 9 = 3
    QTest::newRow("three words") << "Jean Paul Dupont" << "JP" << QRgb(0xFFFF9800); // 234 mod 9 = 0
    QTest::newRow("one word") << "lucie" << "LU" << QRgb(0xFF4CAF50); // 246 mod 9 = 3
    QTest::newRow("lower case words") << "marie claire dupont" << "MC" << QRgb(0xFF3F51B5); // 211 mod 9 = 4
    QTest::newRow("one character") << "x" << "X" << QRgb(0xFFF44336); // 88 mod 9 = 7
    QTest::newRow("extra spaces") << "  Jean   Dupont  " << "JD" << QRgb(0xFF4CAF50);
    // No initials sum to 0, index 0, which is why the empty name shares the colour of "JP".
    QTest::newRow("empty") << "" << "" << QRgb(0xFFFF9800);
}
// clang-format on

void TestSideBar::avatar()
{
    QFETCH(QString, displayName);
    QFETCH(QString, initials);
    QFETCH(QRgb, color);
    CircleAvatarLetters avatar(displayName);
    QCOMPARE(avatar.initials(), initials);
    QCOMPARE(avatar.color(), QColor::fromRgba(color));
    // The size is fixed at 30 by 30 whatever the name.
    QCOMPARE(avatar.size(), QSize(30, 30));
    // grab forces a paint, so empty and one-letter names are drawn too.
    avatar.grab(); // draws without trouble, whatever the name
}

void TestSideBar::cardWithoutSignedInUserIsEmpty()
{
    // Runs before any test registers a user: nobody signed in must not break the card.
    QVERIFY(!locator().contains<UserModel>());
    SideBarBottomWidget card;
    card.show();
    // With no user, both the name and the initials fall back to empty strings.
    QCOMPARE(card.findChild<QLabel *>("userName")->text(), QString());
    QCOMPARE(card.findChild<CircleAvatarLetters *>()->initials(), QString());
}

void TestSideBar::noSelectionLeavesEveryEntryClickable()
{
    SideBar bar(nullptr, twoGroups());
    // The bar is asked for fixedWidth, and the check below pins its width at 220.
    bar.resize(SideBar::fixedWidth, 600);
    bar.show();
    QCOMPARE(bar.width(), 220);
    // An empty selection leaves no entry selected, so every entry must answer a click.
    bar.setSelection({});
    QSignalSpy taps(&bar, &SideBar::tapped);
    for (SideBarItemWidget *item : bar.items()) {
        QVERIFY(!item->isSelected());
        QTest::mouseClick(item, Qt::LeftButton);
        QCOMPARE(taps.size(), 1);
        // Each click emits once with the group and item index; takeFirst empties the spy, so the
        // next entry starts from zero.
        QCOMPARE(taps.takeFirst(), (QVariantList{item->groupIndex(), item->itemIndex()}));
    }
    QCOMPARE(bar.items().size(), 4);
    QCOMPARE(bar.items().last()->groupIndex(), 1);
}

void TestSideBar::clickingSelectedEntryDoesNothing()
{
    SideBar bar(nullptr, twoGroups());
    bar.show();
    // With this selection, the entry at flat position 1 is the selected one.
    bar.setSelection({1, 0});
    QSignalSpy taps(&bar, &SideBar::tapped);
    SideBarItemWidget *selected = bar.items().at(1);
    QVERIFY(selected->isSelected());
    QTest::mouseClick(selected, Qt::LeftButton);
    QTest::keyClick(selected, Qt::Key_Return);
    // Neither a click nor Return on the selected entry emits tapped.
    QCOMPARE(taps.size(), 0);

    // Another entry reports the tap but the bar keeps its selection until told otherwise.
    QTest::mouseClick(bar.items().at(2), Qt::LeftButton);
    QCOMPARE(taps.size(), 1);
    // The bar does not move its own selection on a tap; only setSelection changes it.
    QCOMPARE(bar.selection(), (SideBarChangedData{1, 0}));
    QVERIFY(selected->isSelected() && !bar.items().at(2)->isSelected());
}

// clang-format off
void TestSideBar::keyboardActivatesEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
}
// clang-format on

void TestSideBar::keyboardActivatesEntry()
{
    QFETCH(int, key);
    SideBar bar(nullptr, twoGroups());
    bar.show();
    // Waiting until the window is exposed lets focus and key events reach the entry.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy taps(&bar, &SideBar::tapped);
    // The object name carries group 0 and item 2, the third entry of the first group.
    SideBarItemWidget *settings = bar.findChild<SideBarItemWidget *>("sideBarItem_0_2");
    QCOMPARE(settings->accessibleName(), QStringLiteral("Paramètres"));
    settings->setFocus();
    QTest::keyClick(settings, Qt::Key(key));
    // QTRY_COMPARE turns the event loop in case the tap is sent after the key event returns.
    QTRY_COMPARE(taps.size(), 1);
    QCOMPARE(taps.first(), (QVariantList{0, 2}));
}

void TestSideBar::userCardReadsRegistryWhenShown()
{
    // update adds the user or replaces one left by an earlier test.
    locator().update<UserModel>(userNamed("Jean Dupont"));
    SideBarBottomWidget card;
    card.show();
    auto *name = card.findChild<QLabel *>("userName");
    auto *avatar = card.findChild<CircleAvatarLetters *>();
    QCOMPARE(name->text(), QStringLiteral("J. Dupont"));
    QCOMPARE(avatar->initials(), QStringLiteral("JD"));
    QCOMPARE(card.findChild<QLabel *>("userType")->text(), QStringLiteral("utilisateur"));
    auto *signOut = card.findChild<QToolButton *>("signOutButton");
    QCOMPARE(signOut->toolTip(), QStringLiteral("Se deconnecter"));
    QCOMPARE(signOut->accessibleName(), QStringLiteral("Se deconnecter"));
    QCOMPARE(signOut->cursor().shape(), Qt::PointingHandCursor);

    // A new sign-in replaces the user; the card shows it the next time it is drawn.
    locator().update<UserModel>(userNamed("lucie"));
    card.hide();
    // Hiding and showing again makes the card read the registry anew.
    card.show();
    QCOMPARE(name->text(), QStringLiteral("Lucie"));
    QCOMPARE(avatar->initials(), QStringLiteral("LU"));
}

void TestSideBar::signOutDeletesSessionThenLeavesLoginAlone()
{
    // The outer navigator takes the global key, so sign-out code can reach it through
    // NavigationService; the splash-then-"/" stack copies what start-up leaves.
    Navigator outer(NavigationService::globalNavigatorKey(), &outerRoutes);
    outer.resize(1280, 800);
    outer.show();
    outer.pushNamed("splash_screen");
    outer.pushNamed("/");
    const AuthData session{"u1", "secret-token"};
    // A stored session gives the sign-out something to delete.
    QVERIFY(awaitTask(AuthService::registerAuthData(session)).ok());
    locator().update<UserModel>(userNamed("Jean Dupont"));

    auto store = std::make_unique<WatchedStore>();
    QStringList routesWhenDeleted;
    // The hook records the route stack at the moment the session is deleted.
    store->afterRemove = [&] { routesWhenDeleted = outer.routeNames(); };
    SecureStore::setInstance(std::move(store));

    auto *signOut = outer.currentPage()->findChild<QToolButton *>("signOutButton");
    QVERIFY(signOut);
    QTest::mouseClick(signOut, Qt::LeftButton);
    // The whole stack is replaced by the login route alone.
    QTRY_COMPARE(outer.routeNames(), QStringList{"login"});
    QCOMPARE(routesWhenDeleted, (QStringList{"splash_screen", "/"})); // deleted while the main page was shown

    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
    // The read succeeds but finds nothing under the session key.
    QVERIFY(!stored.value->has_value());
    // The registry keeps the last session and user until the next sign-in.
    QCOMPARE(locator().get<AuthData>(), session);
    QCOMPARE(locator().get<UserModel>().fullName, QStringLiteral("Jean Dupont"));
}

void TestSideBar::failedSignOutKeepsMainPage()
{
    Navigator outer(NavigationService::globalNavigatorKey(), &outerRoutes);
    outer.show();
    outer.pushNamed("/");
    auto refusing = std::make_unique<RefusingStore>();
    // The raw pointer is kept before ownership moves to SecureStore, so the count can still be
    // read.
    RefusingStore *store = refusing.get();
    SecureStore::setInstance(std::move(refusing));

    auto *signOut = outer.currentPage()->findChild<QToolButton *>("signOutButton");
    QTest::mouseClick(signOut, Qt::LeftButton);
    QCOMPARE(store->removals, 1);
    // Checked right after the click: the refused deletion leaves the stack as it was.
    QCOMPARE(outer.routeNames(), QStringList{"/"});

    // Nothing is left stuck: a later attempt, with the keyring answering, signs out.
    SecureStore::setInstance(nullptr);
    QTest::mouseClick(signOut, Qt::LeftButton);
    // The button still answers a second click after the failure.
    QTRY_COMPARE(outer.routeNames(), QStringList{"login"});
}

QTEST_MAIN(TestSideBar)
#include "tst_side_bar.moc"
