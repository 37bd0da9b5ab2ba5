/*
 * Checks the AppBar carried by each Navigator page: its title, its fixed height of 64, and a back
 * arrow that is shown only when another page lies under the current one.
 */
#include "components/app_bar.h"
#include "navigation/navigator.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Route builder for the Navigator: every route name becomes a page with an AppBar titled by that
// name above a stretch, and the route argument is ignored.
QWidget *pageWithBar(const QString &name, const QVariant &)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new AppBar(name));
    layout->addStretch(1);
    return page;
}

AppBar *barOf(Navigator &navigator)
{
    // Searches the current page's children, so it always returns the bar of the page on top after
    // a push or a pop.
    return navigator.currentPage()->findChild<AppBar *>();
}

} // namespace

class TestAppBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backArrowOnlyOverAnotherPage();
};

void TestAppBar::backArrowOnlyOverAnotherPage()
{
    NavigatorKey key;
    Navigator navigator(key, &pageWithBar);
    navigator.resize(800, 600);
    navigator.show();
    navigator.pushNamed("Listes des factures");
    QCOMPARE(barOf(navigator)->findChild<QLabel *>("appBarTitle")->text(), QStringLiteral("Listes des factures"));
    QCOMPARE(barOf(navigator)->height(), 64);
    QVERIFY(!barOf(navigator)->backButton()->isVisible());

    navigator.pushNamed("Facture");
    QToolButton *back = barOf(navigator)->backButton();
    QVERIFY(back->isVisible());
    QCOMPARE(back->accessibleName(), QStringLiteral("Retour"));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(navigator.routeNames(), QStringList{"Listes des factures"});
    QVERIFY(!barOf(navigator)->backButton()->isVisible());

    // Pushed over other pages that are then removed: no arrow once it is the only page left.
    navigator.pushNamed("Facture");
    // The predicate returns false for every route, so all routes below are removed and the new
    // page is left alone on the stack.
    navigator.pushNamedAndRemoveUntil("Parametres", [](const Route &) { return false; });
    QCOMPARE(navigator.routeNames(), QStringList{"Parametres"});
    QVERIFY(!barOf(navigator)->backButton()->isVisible());
}

QTEST_MAIN(TestAppBar)
#include "tst_app_bar.moc"
