/*
 * Checks the side bar as assistive technology reads it through Qt's accessibility interfaces. It
 * uses the real main page, opened by a screen test with a stub server, and each test gets a fresh
 * screen on the home route. entryStates reads the name, selected and checked state of every entry.
 * selecting builds the expected list, with one entry marked as the open page.
 */
#include "components/feedback/error_screens.h"
#include "navigation/navigator.h"
#include "shell/main_page.h"
#include "shell/side_bar.h"
#include "shell/side_bar_item_widget.h"
#include "support/screen_test.h"

#include <QAccessible>
#include <QTest>

namespace {

struct EntryState
{
    QString name;
    bool selected;
    bool checked;
    // The defaulted comparison lets QCOMPARE match whole lists of states.
    bool operator==(const EntryState &) const = default;
};

// What a screen reader learns of each entry of the side bar.
QList<EntryState> entryStates(const SideBar *sideBar)
{
    QList<EntryState> states;
    for (SideBarItemWidget *item : sideBar->items()) {
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(item);
        const QAccessible::State state = entry->state();
        // The state flags are bitfields, so each one is turned into bool before it is stored.
        states.append({entry->text(QAccessible::Name), bool(state.selected), bool(state.checked)});
    }
    return states;
}

QList<EntryState> selecting(int index)
{
    // The three entries of the real bar, none selected yet; index picks the one to mark.
    QList<EntryState> states{{"Tallyvane", false, false}, {"Facturation", false, false}, {"Paramètres", false, false}};
    // The open page's entry also says so in words: Orca does not speak a page tab's states.
    states[index].selected = states[index].checked = true;
    states[index].name += QStringLiteral(", page actuelle");
    return states;
}

// QTest finds this overload by argument-dependent lookup and prints it when a comparison fails;
// the string it returns is freed by QTest.
char *toString(const EntryState &state)
{
    return QTest::toString(
        QStringLiteral("%1 selected=%2 checked=%3").arg(state.name).arg(state.selected).arg(state.checked));
}

} // namespace

// The side bar as assistive technology sees it: which page is open, and nothing unnamed to Tab through.
class TestSideBarAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void entriesAreTabsOfANamedList();
    void selectedStateFollowsTheRoute();
    void pressActionOpensThePage();

private:
    std::unique_ptr<ScreenTest> _screen;
    // Points into the screen's widgets without owning them, so cleanup clears it before the screen
    // is destroyed.
    MainPage *_main = nullptr;
};

void TestSideBarAccessibility::init()
{
    _screen = std::make_unique<ScreenTest>();
    // An empty invoice list lets the invoices page finish loading once it is opened.
    _screen->server().reply("GET", "/api/v1/factures", 200, "[]");
    _screen->open(QStringLiteral("home"));
    _main = _screen->mainPage();
    QVERIFY(_main);
}

void TestSideBarAccessibility::cleanup()
{
    _main = nullptr;
    _screen.reset();
}

void TestSideBarAccessibility::entriesAreTabsOfANamedList()
{
    const SideBar *sideBar = _main->findChild<SideBar *>();
    for (SideBarItemWidget *item : sideBar->items()) {
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(item);
        QCOMPARE(entry->role(), QAccessible::PageTab);
        QVERIFY(entry->state().selectable);
        QAccessibleInterface *list = entry->parent();
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Menu principal"));
        // Each entry must be among its list's children, not merely name the list as its parent.
        QVERIFY(list->indexOfChild(entry) >= 0);
    }
}

void TestSideBarAccessibility::selectedStateFollowsTheRoute()
{
    const SideBar *sideBar = _main->findChild<SideBar *>();
    QCOMPARE(entryStates(sideBar), selecting(0));

    _main->innerNavigator()->pushNamed(QStringLiteral("settings"));
    // The selection follows the inner navigator's route, which may settle after the push returns.
    QTRY_COMPARE(entryStates(sideBar), selecting(2));
    _main->innerNavigator()->pop();
    QTRY_COMPARE(entryStates(sideBar), selecting(0));
}

void TestSideBarAccessibility::pressActionOpensThePage()
{
    const SideBar *sideBar = _main->findChild<SideBar *>();
    QAccessibleInterface *invoices = QAccessible::queryAccessibleInterface(sideBar->items().at(1));
    QVERIFY(invoices->actionInterface());
    QVERIFY(invoices->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the accessibility action is what a screen reader does, with no mouse
    // involved.
    invoices->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(_main->innerNavigator()->routeNames().last(), QStringLiteral("facturations"));
    QTRY_COMPARE(entryStates(sideBar), selecting(1));
    // The page's list has loaded: no request outlives the test.
    QTRY_VERIFY(_screen->page()->findChild<EmptyStateScreen *>()
                && _screen->page()->findChild<EmptyStateScreen *>()->isVisible());
}

QTEST_MAIN(TestSideBarAccessibility)
#include "tst_side_bar_accessibility.moc"
