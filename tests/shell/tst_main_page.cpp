/*
 * Tests the main page shell, whose side bar shows which entry matches the top route of its inner
 * navigator, and checks how the inner and outer navigators split the routes. Each test opens its
 * own 1280×800 page, after initTestCase has put a user in the locator and applied the light theme.
 * The selection reaches the side bar through SideBarBloc on a later event-loop turn. The tests
 * therefore wait for it with QTRY_COMPARE and then call settle() to prove no later queued value
 * replaces it. Further tests cover route argument checks, the navigator observer's reports, theme
 * colours and sampled pixels of the side bar.
 */
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "components/theme.h"
#include "navigation/my_navigator_observer.h"
#include "navigation/navigation_service.h"
#include "shell/main_page.h"
#include "shell/nested_route_generator.h"
#include "shell/route_generator.h"
#include "shell/side_bar.h"
#include "shell/side_bar_bloc.h"
#include "shell/side_bar_bottom_widget.h"
#include "shell/side_bar_item_widget.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Beside the type, where QCOMPARE finds it, so a failure prints the selection.
char *toString(const SideBarChangedData &data)
{
    // An empty index prints as "-", so the empty selection reads "item - group -" in a failure
    // message.
    const auto text = [](std::optional<int> index) { return index ? QString::number(*index) : QStringLiteral("-"); };
    // QTest takes the returned char buffer and frees it after printing.
    return QTest::toString(QStringLiteral("item %1 group %2").arg(text(data.itemIndex), text(data.groupIndex)));
}

namespace {

// The empty selection, both indexes unset, is what a route without a side-bar entry yields.
const SideBarChangedData none{};
// Pairs are {item, group}: the item follows the side-bar order home 0, facturations 1, settings 2,
// all in group 0, as initialRouteSelectsItsEntry_data pairs them.
const SideBarChangedData tallyvane{0, 0};
const SideBarChangedData facturation{1, 0};
const SideBarChangedData parametres{2, 0};

// The fixed size matters to sideBarLooks, which expects an 800-pixel-high bar. Showing the page
// lets clicks and visibility checks work. The page is destroyed when the test returns, and
// navigateNeedsMainPage relies on that.
std::unique_ptr<MainPage> openMainPage(const QString &initialRoute)
{
    auto page = std::make_unique<MainPage>(initialRoute);
    page->resize(1280, 800);
    page->show();
    return page;
}

// Lets every queued selection value arrive.
void settle()
{
    // One pass delivers the events already posted, so a QCOMPARE after it sees any queued
    // selection that would overturn the value QTRY found.
    QCoreApplication::processEvents();
}

// The splash label gives the outer stack a page beneath "/", so popping the main page has
// somewhere to go.
QWidget *outerRoutes(const QString &name, const QVariant &arguments)
{
    if (name == QLatin1String("splash_screen"))
        return new QLabel(name);
    return RouteGenerator::generate(name, arguments);
}

// Compares each colour channel apart and ignores alpha; for example 238 against 241 passes with a
// tolerance of 3.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Bounds are inclusive, since QRect::bottom and right name the last row and column; the scan stops
// at the first pixel within 6 per channel.
bool containsColor(const QImage &image, const QRect &area, QRgb color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixel(x, y), color, 6))
                return true;
    return false;
}

} // namespace

class TestMainPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void initialRouteSelectsItsEntry_data();
    void initialRouteSelectsItsEntry();
    void detailClearsSelectionAndPopRestoresIt();
    void sideBarClickPushesOverDetail();
    void clickingSelectedEntryChangesNothing();
    void pushAndRemoveAllEndsWithoutSelection();
    void backRequestPopsInnerPageFirst();
    void navigateNeedsMainPage();
    void innerRouteArguments_data();
    void innerRouteArguments();
    void outerRouteOpensMainPage_data();
    void outerRouteOpensMainPage();
    void selectionArrivesLaterInOrder();
    void observerForwardsPagesWithSecondRoute();
    void sideBarFollowsTheme();
    void sideBarLooks();
};

// Runs once before every test: the user's name feeds the card at the foot of the side bar, and the
// light theme is the starting point sideBarFollowsTheme returns to.
void TestMainPage::initTestCase()
{
    UserModel user;
    user.fullName = QStringLiteral("Jean Dupont");
    locator().update<UserModel>(user);
    Theme::apply(ThemeMode::Light);
}

void TestMainPage::initialRouteSelectsItsEntry_data()
{
    QTest::addColumn<QString>("initialRoute");
    QTest::addColumn<SideBarChangedData>("selection");
    QTest::newRow("home") << "home" << tallyvane;
    QTest::newRow("facturations") << "facturations" << facturation;
    QTest::newRow("settings") << "settings" << parametres;
    QTest::newRow("not a side-bar route") << "register_register" << none;
}

void TestMainPage::initialRouteSelectsItsEntry()
{
    QFETCH(QString, initialRoute);
    QFETCH(SideBarChangedData, selection);
    auto page = openMainPage(initialRoute);
    // The inner stack starts with just the initial route, and the nested key must point at this
    // page's navigator, or NavigationService could not reach it.
    QCOMPARE(page->innerNavigator()->routeNames(), QStringList{initialRoute});
    QCOMPARE(NavigationService::nestedNavigatorKey().currentState(), page->innerNavigator());
    QTRY_COMPARE(page->sideBar()->selection(), selection);
    settle();
    // Still the same after one more pass: no stale queued value arrived late.
    QCOMPARE(page->sideBar()->selection(), selection);
    // With the empty selection itemIndex is unset, so no item compares equal and none may be
    // selected.
    for (SideBarItemWidget *item : page->sideBar()->items())
        QCOMPARE(item->isSelected(), selection.itemIndex == item->itemIndex());
}

void TestMainPage::detailClearsSelectionAndPopRestoresIt()
{
    auto page = openMainPage("facturations");
    QTRY_COMPARE(page->sideBar()->selection(), facturation);
    // The detail route takes an id as text and has no side-bar entry, so the selection clears
    // until the pop brings "facturations" back on top.
    NavigationService::navigate("facturation", QStringLiteral("65f0c1"));
    QCOMPARE(page->innerNavigator()->routeNames(), (QStringList{"facturations", "facturation"}));
    QCOMPARE(page->innerNavigator()->topRoute()->arguments.toString(), QStringLiteral("65f0c1"));
    QTRY_COMPARE(page->sideBar()->selection(), none);
    QVERIFY(page->innerNavigator()->pop());
    QTRY_COMPARE(page->sideBar()->selection(), facturation);
}

void TestMainPage::sideBarClickPushesOverDetail()
{
    auto page = openMainPage("facturations");
    NavigationService::navigate("facturation", QStringLiteral("65f0c1"));
    QTRY_COMPARE(page->sideBar()->selection(), none);
    QPointer<QWidget> detail = page->innerNavigator()->currentPage();

    // Item 2 is settings; the click pushes it on top of the detail rather than replacing the
    // stack.
    QTest::mouseClick(page->sideBar()->items().at(2), Qt::LeftButton);
    QCOMPARE(page->innerNavigator()->routeNames(), (QStringList{"facturations", "facturation", "settings"}));
    QTRY_COMPARE(page->sideBar()->selection(), parametres);
    QVERIFY(detail && !detail->isVisible()); // kept underneath

    QVERIFY(page->innerNavigator()->pop());
    QTRY_COMPARE(page->sideBar()->selection(), none);
    QCOMPARE(page->innerNavigator()->currentPage(), detail.data());
    QVERIFY(detail->isVisible());
}

void TestMainPage::clickingSelectedEntryChangesNothing()
{
    auto page = openMainPage("home");
    // From home, item 1 pushes facturations; the second click and Return on the now-selected entry
    // must leave the two-route stack alone.
    QTest::mouseClick(page->sideBar()->items().at(1), Qt::LeftButton);
    QTRY_COMPARE(page->sideBar()->selection(), facturation);
    QTest::mouseClick(page->sideBar()->items().at(1), Qt::LeftButton);
    QTest::keyClick(page->sideBar()->items().at(1), Qt::Key_Return);
    settle();
    QCOMPARE(page->innerNavigator()->routeNames(), (QStringList{"home", "facturations"}));
    QCOMPARE(page->sideBar()->selection(), facturation);
}

void TestMainPage::pushAndRemoveAllEndsWithoutSelection()
{
    auto page = openMainPage("home");
    NavigationService::navigate("facturations");
    NavigationService::navigate("register_register");
    QTRY_COMPARE(page->sideBar()->selection(), none);
    // A predicate that is always false removes every route below the new one.
    page->innerNavigator()->pushNamedAndRemoveUntil("facturations", [](const Route &) { return false; });
    QCOMPARE(page->innerNavigator()->routeNames(), QStringList{"facturations"});
    // The push selects "Facturation", then each removal, with nothing below it, clears the selection.
    QTRY_COMPARE(page->sideBar()->selection(), none);
    settle();
    QCOMPARE(page->sideBar()->selection(), none);
}

// A real outer navigator, so back requests go through maybePop as the window would send them.
void TestMainPage::backRequestPopsInnerPageFirst()
{
    NavigatorKey outerKey;
    Navigator outer(outerKey, &outerRoutes);
    outer.resize(1280, 800);
    outer.show();
    outer.pushNamed("splash_screen");
    outer.pushNamed("/");
    auto *page = qobject_cast<MainPage *>(outer.currentPage());
    QVERIFY(page);
    NavigationService::navigate("settings");
    NavigationService::navigate("facturations");

    // Inner stack home, settings, facturations: this request pops facturations and leaves the
    // outer stack untouched; the next one pops settings.
    outer.maybePop();
    QCOMPARE(outer.routeNames(), (QStringList{"splash_screen", "/"}));
    QCOMPARE(page->innerNavigator()->routeNames(), (QStringList{"home", "settings"}));
    QTRY_COMPARE(page->sideBar()->selection(), parametres);
    outer.maybePop();
    QCOMPARE(page->innerNavigator()->routeNames(), QStringList{"home"});

    // With one inner page left the request goes through and the main page is popped.
    outer.maybePop();
    QCOMPARE(outer.routeNames(), QStringList{"splash_screen"});
}

// An unknown inner route throws UnknownRouteError and leaves the stack as it was.
void TestMainPage::navigateNeedsMainPage()
{
    {
        auto page = openMainPage("home");
        QVERIFY_THROWS_EXCEPTION(UnknownRouteError, NavigationService::navigate("nowhere"));
        QCOMPARE(page->innerNavigator()->routeNames(), QStringList{"home"});
    }
    // Once the scoped page is destroyed the nested key holds no navigator, and navigate then does
    // nothing and throws nothing.
    QCOMPARE(NavigationService::nestedNavigatorKey().currentState(), nullptr);
    NavigationService::navigate("settings");
    NavigationService::navigate("facturation", QStringLiteral("65f0c1"));
    QCOMPARE(NavigationService::nestedNavigatorKey().currentState(), nullptr);
}

void TestMainPage::innerRouteArguments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("home") << "home" << QVariant() << "page";
    QTest::newRow("register_register") << "register_register" << QVariant() << "page";
    QTest::newRow("facturations") << "facturations" << QVariant() << "page";
    QTest::newRow("settings") << "settings" << QVariant() << "page";
    QTest::newRow("facturation with id") << "facturation" << QVariant(QStringLiteral("65f0c1")) << "page";
    QTest::newRow("facturation without id") << "facturation" << QVariant() << "throws";
    QTest::newRow("facturation with number") << "facturation" << QVariant(42) << "throws";
    QTest::newRow("address with true") << "facturation_adress" << QVariant(true) << "page";
    QTest::newRow("address with false") << "facturation_adress" << QVariant(false) << "page";
    QTest::newRow("address without flag") << "facturation_adress" << QVariant() << "throws";
    QTest::newRow("address with text") << "facturation_adress" << QVariant(QStringLiteral("true")) << "throws";
    QTest::newRow("outer route") << "login" << QVariant() << "none";
    QTest::newRow("wrong case") << "Home" << QVariant() << "none";
    QTest::newRow("empty") << "" << QVariant() << "none";
}

// NestedRouteGenerator throws std::invalid_argument for a known route with a wrong argument and
// returns null for a name it does not serve. NavigationService turns that null into
// UnknownRouteError.
void TestMainPage::innerRouteArguments()
{
    QFETCH(QString, name);
    QFETCH(QVariant, arguments);
    QFETCH(QString, outcome);
    if (outcome == QLatin1String("throws")) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NestedRouteGenerator::generate(name, arguments));
        return;
    }
    // The unique_ptr frees the page built only to see whether one came back.
    std::unique_ptr<QWidget> page(NestedRouteGenerator::generate(name, arguments));
    QCOMPARE(page != nullptr, outcome == QLatin1String("page"));

    // Through the inner navigator: a refused route leaves the stack as it was.
    auto main = openMainPage("home");
    if (outcome == QLatin1String("page")) {
        NavigationService::navigate(name, arguments);
        QCOMPARE(main->innerNavigator()->routeNames(), (QStringList{"home", name}));
    } else {
        QVERIFY_THROWS_EXCEPTION(UnknownRouteError, NavigationService::navigate(name, arguments));
        QCOMPARE(main->innerNavigator()->routeNames(), QStringList{"home"});
    }
}

void TestMainPage::outerRouteOpensMainPage_data()
{
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<QString>("innerRoute"); // empty: the push is refused
    QTest::newRow("no argument") << QVariant() << "home";
    QTest::newRow("invoice list") << QVariant(QStringLiteral("facturations")) << "facturations";
    QTest::newRow("not a text") << QVariant(3) << "";
    QTest::newRow("unknown inner route") << QVariant(QStringLiteral("nowhere")) << "";
    QTest::newRow("route needing an argument") << QVariant(QStringLiteral("facturation")) << "";
}

// The outer "/" route takes the initial inner route as its argument, "home" when none is given. A
// push it refuses throws and leaves only the splash screen.
void TestMainPage::outerRouteOpensMainPage()
{
    QFETCH(QVariant, arguments);
    QFETCH(QString, innerRoute);
    NavigatorKey outerKey;
    Navigator outer(outerKey, &outerRoutes);
    outer.pushNamed("splash_screen");
    if (innerRoute.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(std::exception, outer.pushNamed("/", arguments));
        QCOMPARE(outer.routeNames(), QStringList{"splash_screen"});
        return;
    }
    outer.pushNamed("/", arguments);
    auto *page = qobject_cast<MainPage *>(outer.currentPage());
    QVERIFY(page);
    QCOMPARE(page->innerNavigator()->routeNames(), QStringList{innerRoute});
}

// SideBarBloc emits from the event loop, so three changes made in a row arrive later, all three
// and in the order made.
void TestMainPage::selectionArrivesLaterInOrder()
{
    SideBarBloc bloc;
    QSignalSpy spy(&bloc, &SideBarBloc::changed);
    bloc.change(1, 0);
    bloc.change(std::nullopt, std::nullopt);
    bloc.change(2, 0);
    QCOMPARE(spy.size(), 0); // never from inside the call
    QTRY_COMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).value<SideBarChangedData>(), facturation);
    QCOMPARE(spy.at(1).at(0).value<SideBarChangedData>(), none);
    QCOMPARE(spy.at(2).at(0).value<SideBarChangedData>(), parametres);

    bloc.change(0, 0);
    // After dispose, the pending change is dropped and further changes emit nothing, so the count
    // stays at 3.
    bloc.dispose(); // also drops what was queued
    bloc.change(1, 0);
    settle();
    QCOMPARE(spy.size(), 3);
}

// Each event records the route and the second route the observer passes with it: the one beneath
// on a push, the one uncovered on a pop, or "-" for none.
void TestMainPage::observerForwardsPagesWithSecondRoute()
{
    QStringList events;
    const auto record = [&events](const QString &kind) {
        return [&events, kind](const Route &route, const Route *second) {
            events.append(kind + u' ' + route.name + u' ' + (second ? second->name : QStringLiteral("-")));
        };
    };
    MyNavigatorObserver observer(record("push"), record("pop"), record("remove"));
    NavigatorKey key;
    Navigator navigator(key, [](const QString &name, const QVariant &) -> QWidget * { return new QLabel(name); });
    navigator.addObserver(&observer);
    navigator.pushNamed("a");
    navigator.pushNamed("b");
    navigator.pop();
    const Route *dialog = navigator.pushModal(new QLabel("progress"));
    navigator.removeRoute(dialog); // a dialog is not a page: not reported
    navigator.pushNamed("b");
    // Pushing c reports b beneath it. Then b and a are each removed with nothing reported beside
    // them, so both read "-".
    navigator.pushNamedAndRemoveUntil("c", [](const Route &) { return false; });
    QCOMPARE(events,
             (QStringList{"push a -", "push b a", "pop b a", "push b a", "push c b", "remove b -", "remove a -"}));
}

// The unselected entry takes the theme's text colour: onSurface in light, white in dark. The
// selected entry stays blue in both.
void TestMainPage::sideBarFollowsTheme()
{
    auto page = openMainPage("facturations");
    QTRY_COMPARE(page->sideBar()->selection(), facturation);
    SideBarItemWidget *home = page->sideBar()->items().at(0);
    SideBarItemWidget *selected = page->sideBar()->items().at(1);
    const QColor blue(0xFF2196F3);

    QCOMPARE(home->contentColor(), home->palette().color(QPalette::WindowText));
    QCOMPARE(home->contentColor(), lightTheme().onSurface);
    QCOMPARE(selected->contentColor(), blue);

    Theme::apply(ThemeMode::Dark);
    QTRY_COMPARE(home->contentColor(), QColor(Qt::white));
    QCOMPARE(selected->contentColor(), blue);

    // The light theme is applied again so the tests that follow start from it.
    Theme::apply(ThemeMode::Light);
    QTRY_COMPARE(home->contentColor(), lightTheme().onSurface);
    QCOMPARE(selected->contentColor(), blue);
}

void TestMainPage::sideBarLooks()
{
    auto page = openMainPage("facturations");
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTRY_COMPARE(page->sideBar()->selection(), facturation);
    saveScreenshot(page.get(), QStringLiteral("main_page"));

    SideBar *bar = page->sideBar();
    // The bar takes the page's left 220 columns over its full 800-pixel height.
    QCOMPARE(bar->geometry(), QRect(0, 0, 220, 800));
    QVERIFY(bar->bottomWidget()->geometry().bottom() > 700); // the user card sits at the foot

    const QImage image = page->grab().toImage();
    const auto area = [&](QWidget *widget) { return QRect(widget->mapTo(page.get(), QPoint()), widget->size()); };
    const QRect selected = area(bar->items().at(1));
    const QRect unselected = area(bar->items().at(2));
    // 12 % grey over the page background, against the bare background.
    QVERIFY(near(image.pixel(selected.left() + 3, selected.center().y()), qRgb(238, 238, 238), 3));
    QVERIFY(near(image.pixel(unselected.left() + 3, unselected.center().y()), 0xFFF9F9FA, 1));
    QVERIFY(containsColor(image, selected, 0xFF2196F3));
    QVERIFY(!containsColor(image, unselected, 0xFF2196F3));
    // The right border: black at 12 % over the background.
    QVERIFY(near(image.pixel(219, 400), qRgb(219, 219, 220), 3));
    QVERIFY(near(image.pixel(218, 400), 0xFFF9F9FA, 1));
    // The card: light grey.
    const QRect card = area(bar->bottomWidget());
    QVERIFY(near(image.pixel(card.center().x(), card.top() + 2), 0xFFEEEEEE, 1));
}

QTEST_MAIN(TestMainPage)
#include "tst_main_page.moc"
