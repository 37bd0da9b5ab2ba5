/*
 * Unit tests for Navigator, a widget that keeps a stack of routes whose pages come from the pages
 * factory below. Each test gets a fresh, shown navigator with a RecordingObserver attached, so a
 * test can compare the exact order of push, pop and remove notifications. The tests cover how long
 * pages live, modal routes, back requests that go through a page's BackRequestHandler, and the
 * NavigatorKey. They also check where the focus lands on opening, on going back and after a dialog
 * closes, what the depth limit drops, and which children the accessibility tree exposes.
 */
#include "navigation/navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns one observer notification into strings, so whole lists can be compared with QCOMPARE; the
// defaulted == compares all three fields.
struct Event
{
    QString kind;
    QString route;
    QString other; // "-" when none
    bool operator==(const Event &) const = default;
};

// QTest finds this overload to print Event values when a comparison fails, for example "push b a".
char *toString(const Event &e)
{
    return QTest::toString(e.kind + u' ' + e.route + u' ' + e.other);
}

// Appends one Event per callback, in the order the navigator calls them; "previous" is the route
// that ends up beneath, if any.
class RecordingObserver : public NavigatorObserver
{
public:
    QList<Event> events;
    void didPush(const Route &route, const Route *previous) override
    {
        events.append({"push", route.name, name(previous)});
    }
    void didPop(const Route &route, const Route *previous) override
    {
        events.append({"pop", route.name, name(previous)});
    }
    void didRemove(const Route &route, const Route *previous) override
    {
        events.append({"remove", route.name, name(previous)});
    }

private:
    static QString name(const Route *route) { return route ? route->name : QStringLiteral("-"); }
};

// A page that answers back requests itself and can refuse to be dropped, with both answers set by
// the test.
class GuardedPage : public QLabel, public BackRequestHandler
{
public:
    int requests = 0;
    bool handle = true;
    bool droppable = true;
    // As backRequestAsksThePageFirst shows, true keeps the page, because it has dealt with the
    // request itself; false lets the pop go ahead. Every call is counted in requests.
    bool handleBackRequest() override
    {
        ++requests;
        return handle;
    }
    bool canBeDropped() const override { return droppable; }
};

// A page as the screens make them: a title, a back arrow, a button without a name, then named controls.
// "loading" has its controls hidden, as a page whose content has not come yet.
QWidget *formPage(bool loading)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Formulaire"));
    // pageOpensOnItsFirstNamedControl expects this label's text to become the page's accessible
    // name.
    Navigator::markPageTitle(title);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("back"));
    back->setAccessibleName(QStringLiteral("Retour"));
    back->setFocusPolicy(Qt::StrongFocus);
    // The back arrow takes strong focus, yet the page must not open with the focus on it.
    Navigator::skipOnOpening(back);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto *column = new QVBoxLayout(content);
    // This button has no text or accessible name, so the opening focus passes over it to the
    // field.
    column->addWidget(new QPushButton);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    field->setAccessibleName(QStringLiteral("Champ"));
    column->addWidget(field);
    auto *submit = new QPushButton(QStringLiteral("Valider"));
    submit->setObjectName(QStringLiteral("submit"));
    column->addWidget(submit);
    // A "loading" page keeps its controls hidden until the test shows them and calls
    // Navigator::contentShown.
    content->setVisible(!loading);
    layout->addWidget(title);
    layout->addWidget(back);
    layout->addWidget(content);
    return page;
}

// Builds a new widget on each call. Any other name gives nullptr, which the tests expect the
// navigator to reject as an unknown route.
QWidget *pages(const QString &name, const QVariant &)
{
    if (name == QLatin1String("form") || name == QLatin1String("loading"))
        return formPage(name == QLatin1String("loading"));
    if (name == QLatin1String("guarded"))
        return new GuardedPage;
    if (name == QLatin1String("a") || name == QLatin1String("b") || name == QLatin1String("c"))
        return new QLabel(name);
    return nullptr;
}

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pushAndPopReportSecondRoute();
    void pagesBelowStayAlive();
    void unknownRouteChangesNothing();
    void pushAndRemoveUntilReportsPushThenRemovals();
    void modalCoversWithoutHidingAndIgnoresBack();
    void backRequestAsksThePageFirst();
    void keyFollowsTheNavigatorLife();
    void pageOpensOnItsFirstNamedControl();
    void backGivesTheFocusBackWhereItWas();
    void closedDialogGivesTheFocusBackToItsOpener();
    void loadingPageTakesTheFocusWhenItsContentShows();
    void depthLimitDropsTheOldestPageAboveTheFirst_data();
    void depthLimitDropsTheOldestPageAboveTheFirst();
    void coveredPagesAreNotWalked();

private:
    // Looks up a child of the page on top by object name, and returns nullptr when there is none.
    template<typename T = QWidget>
    T *on(const char *name) const
    {
        return _navigator->currentPage()->findChild<T *>(QLatin1String(name));
    }
    void _activate();

    // Shared by every test; its currentState points at the live navigator and becomes nullptr once
    // that navigator is deleted.
    NavigatorKey _key;
    RecordingObserver _observer;
    Navigator *_navigator = nullptr;
};

// The observer outlives each navigator, so its events are cleared here rather than recreated.
void TestNavigator::init()
{
    _observer.events.clear();
    _navigator = new Navigator(_key, &pages);
    _navigator->addObserver(&_observer);
    _navigator->resize(400, 300);
    // Showing the navigator is needed for the visibility, geometry and focus checks.
    _navigator->show();
}

void TestNavigator::cleanup()
{
    // This may be nullptr after keyFollowsTheNavigatorLife, which deletes the navigator itself.
    delete _navigator;
}

void TestNavigator::pushAndPopReportSecondRoute()
{
    _navigator->pushNamed("a");
    _navigator->pushNamed("b", 42);
    QCOMPARE(_navigator->topRoute()->arguments.toInt(), 42);
    QVERIFY(_navigator->canPop());
    QVERIFY(_navigator->pop());
    QVERIFY(!_navigator->canPop());
    // Popping fails on the only route, and no event is recorded for it.
    QVERIFY(!_navigator->pop());
    // A pop reports the route that left and the route now on top.
    QCOMPARE(_observer.events, (QList<Event>{{"push", "a", "-"}, {"push", "b", "a"}, {"pop", "b", "a"}}));
}

void TestNavigator::pagesBelowStayAlive()
{
    _navigator->pushNamed("a");
    QPointer<QWidget> first = _navigator->currentPage();
    _navigator->pushNamed("b");
    // The covered page is hidden, not deleted.
    QVERIFY(first && !first->isVisible());
    QVERIFY(_navigator->currentPage()->isVisible());
    QPointer<QWidget> second = _navigator->currentPage();
    _navigator->pop();
    QVERIFY(first->isVisible());
    QTRY_VERIFY(!second); // the popped page is destroyed once control returns to the event loop
}

void TestNavigator::unknownRouteChangesNothing()
{
    _navigator->pushNamed("a");
    // The failed push leaves the stack as it was and notifies nobody: the single event is the push
    // of "a".
    QVERIFY_THROWS_EXCEPTION(UnknownRouteError, _navigator->pushNamed("nowhere"));
    QCOMPARE(_navigator->routeNames(), QStringList{"a"});
    QCOMPARE(_observer.events.size(), 1);
}

void TestNavigator::pushAndRemoveUntilReportsPushThenRemovals()
{
    _navigator->pushNamed("a");
    _navigator->pushNamed("b");
    _observer.events.clear();
    _navigator->pushNamedAndRemoveUntil("c", [](const Route &) { return false; });
    QCOMPARE(_navigator->routeNames(), QStringList{"c"});
    // The push is reported first, with "b" beneath, and then the removals follow from the top
    // down, each with "-".
    QCOMPARE(_observer.events, (QList<Event>{{"push", "c", "b"}, {"remove", "b", "-"}, {"remove", "a", "-"}}));

    _navigator->pushNamed("a");
    _navigator->pushNamed("b");
    // The stack is a, b, then c pushed; removal stops at "a", so only "b" goes and the result is
    // c, a, c.
    _navigator->pushNamedAndRemoveUntil("c", [](const Route &r) { return r.name == QLatin1String("a"); });
    QCOMPARE(_navigator->routeNames(), (QStringList{"c", "a", "c"}));
}

void TestNavigator::modalCoversWithoutHidingAndIgnoresBack()
{
    _navigator->pushNamed("a");
    QWidget *page = _navigator->currentPage();
    auto *overlay = new QWidget;
    const Route *modal = _navigator->pushModal(overlay);
    // A modal route covers the page without hiding it, and its overlay fills the navigator's rect.
    QVERIFY(page->isVisible());
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry(), _navigator->rect());
    // Going back does not close a modal, so the depth stays at 2.
    _navigator->maybePop();
    QCOMPARE(_navigator->depth(), 2);
    _navigator->removeRoute(modal);
    QCOMPARE(_navigator->depth(), 1);
    // A modal route has an empty name, and the route left on top is "a".
    QCOMPARE(_observer.events.last(), (Event{"remove", "", "a"}));
}

void TestNavigator::backRequestAsksThePageFirst()
{
    _navigator->pushNamed("a");
    _navigator->pushNamed("guarded");
    auto *guarded = static_cast<GuardedPage *>(_navigator->currentPage());
    _navigator->maybePop();
    // The page handled the request, so it stays.
    QCOMPARE(guarded->requests, 1);
    QCOMPARE(_navigator->depth(), 2);
    guarded->handle = false;
    // The page now declines, so the pop goes through.
    _navigator->maybePop();
    QCOMPARE(_navigator->depth(), 1);
    _navigator->maybePop(); // nothing below: stays
    QCOMPARE(_navigator->depth(), 1);
}

void TestNavigator::keyFollowsTheNavigatorLife()
{
    QCOMPARE(_key.currentState(), _navigator);
    delete _navigator;
    _navigator = nullptr;
    QCOMPARE(_key.currentState(), nullptr);
}

void TestNavigator::_activate()
{
    // Focus assertions only hold once the window is active.
    _navigator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_navigator));
}

void TestNavigator::pageOpensOnItsFirstNamedControl()
{
    _activate();
    _navigator->pushNamed("a");
    _navigator->pushNamed("form");
    QWidget *page = _navigator->currentPage();
    // Not the back arrow, not the button a screen reader cannot name: the field.
    QCOMPARE(QApplication::focusWidget(), on("field"));
    QCOMPARE(page->accessibleName(), QStringLiteral("Formulaire"));
    // A plain QWidget page is given the Pane role.
    QCOMPARE(QAccessible::queryAccessibleInterface(page)->role(), QAccessible::Pane);
    // A page that is one of Qt's own controls keeps its own interface.
    _navigator->pushNamed("a");
    QCOMPARE(QAccessible::queryAccessibleInterface(_navigator->currentPage())->role(), QAccessible::StaticText);
}

void TestNavigator::backGivesTheFocusBackWhereItWas()
{
    _activate();
    _navigator->pushNamed("form");
    auto *submit = on("submit");
    // The focus set here is remembered with this page and comes back when the page above is left.
    submit->setFocus();
    _navigator->pushNamed("form");
    QCOMPARE(QApplication::focusWidget(), on("field"));
    _navigator->maybePop();
    QCOMPARE(QApplication::focusWidget(), submit);
    // Gone meanwhile: the page opens on its first control again.
    _navigator->pushNamed("form");
    // Once the remembered control is gone, going back gives the focus to the page's first named
    // control instead.
    delete submit;
    _navigator->pop();
    QCOMPARE(QApplication::focusWidget(), on("field"));
}

void TestNavigator::closedDialogGivesTheFocusBackToItsOpener()
{
    _activate();
    _navigator->pushNamed("form");
    auto *submit = on("submit");
    submit->setFocus();
    auto *dialog = new QWidget;
    dialog->setFocusPolicy(Qt::StrongFocus);
    const Route *modal = _navigator->pushModal(dialog);
    // A dialog that accepts focus takes it as it opens, and its removal hands the focus back to
    // the control that had it before.
    QCOMPARE(QApplication::focusWidget(), dialog);
    _navigator->removeRoute(modal);
    QCOMPARE(QApplication::focusWidget(), submit);
}

void TestNavigator::loadingPageTakesTheFocusWhenItsContentShows()
{
    _activate();
    _navigator->pushNamed("form");
    on("submit")->setFocus();
    _navigator->pushNamed("loading");
    // Nothing to open on: no control keeps the focus, none of the page beneath least of all.
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QWidget *content = on("content");
    content->show();
    // The content is visible now, so the first named control in it, the field, receives the focus.
    Navigator::contentShown(content);
    QCOMPARE(QApplication::focusWidget(), on("field"));
    // Once only: a later load of the same page leaves the focus where the user took it.
    on("submit")->setFocus();
    Navigator::contentShown(content);
    QCOMPARE(QApplication::focusWidget(), on("submit"));
}

void TestNavigator::depthLimitDropsTheOldestPageAboveTheFirst_data()
{
    // Each row gives whether "guarded" may be dropped, the index of the route expected to go, the
    // route expected beneath it, and the names expected afterwards.
    QTest::addColumn<bool>("secondDroppable");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QString>("below"); // the page below the dropped one
    QTest::addColumn<QStringList>("kept");
    // The ten pages are a, guarded, then c, b, c, b, c, b, c, b; the eleventh c drops index 1 when
    // guarded allows it, and index 2, the first c, when it refuses.
    QTest::newRow("plain pages: the oldest above the first goes")
        << true << 1 << "a" << QStringList{"a", "c", "b", "c", "b", "c", "b", "c", "b", "c"};
    // A page holding work its user must decide on is never dropped without asking: the next one goes.
    QTest::newRow("the oldest refuses: the next one goes")
        << false << 2 << "guarded" << QStringList{"a", "guarded", "b", "c", "b", "c", "b", "c", "b", "c"};
}

void TestNavigator::depthLimitDropsTheOldestPageAboveTheFirst()
{
    QFETCH(bool, secondDroppable);
    QFETCH(int, dropped);
    QFETCH(QString, below);
    QFETCH(QStringList, kept);
    // Ten pages are kept, the first one included.
    _navigator->setDepthLimit(10);
    QList<QPointer<QWidget>> pushed;
    const auto push = [&](const QString &name) {
        _navigator->pushNamed(name);
        pushed.append(_navigator->currentPage());
    };
    push("a");
    push("guarded");
    auto *guarded = static_cast<GuardedPage *>(_navigator->currentPage());
    guarded->droppable = secondDroppable;
    // In the row where guarded stays, the nine back requests below must be able to leave it too.
    guarded->handle = false; // lets the back requests through
    for (int page = 0; page < 8; ++page)
        push(page % 2 ? "b" : "c");
    QCOMPARE(_navigator->depth(), 10);
    // The name is read before the push, while it is still on the stack.
    const QString droppedName = _navigator->routeNames().at(dropped);
    _observer.events.clear();

    push("c"); // the eleventh
    QCOMPARE(_navigator->routeNames(), kept);
    // Removed before the push, so that an observer's last word is the new page.
    QCOMPARE(_observer.events, (QList<Event>{{"remove", droppedName, below}, {"push", "c", "b"}}));
    // Gone as a page left with its back arrow goes: deleted once control returns to the event loop.
    QTRY_VERIFY(!pushed.at(dropped));

    // Back nine times through the nine latest, ending on the first.
    for (int back = 0; back < 9; ++back)
        _navigator->maybePop();
    QCOMPARE(_navigator->depth(), 1);
    QCOMPARE(_navigator->currentPage(), pushed.first().data());
}

void TestNavigator::coveredPagesAreNotWalked()
{
    _navigator->pushNamed("a");
    _navigator->pushNamed("form");
    auto *dialog = new QWidget;
    _navigator->pushModal(dialog);
    _navigator->pushNamed("b");
    _navigator->pushNamed("form");
    // This interface exposes only the routes that are shown.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(_navigator);
    // Only the page on top: four pages and a dialog lie beneath it.
    QCOMPARE(accessible->childCount(), 1);
    QCOMPARE(accessible->child(0)->object(), _navigator->currentPage());
    QCOMPARE(accessible->indexOfChild(accessible->child(0)), 0);
    // The dialog sits beneath the top page, so it is not among the children.
    QCOMPARE(accessible->indexOfChild(QAccessible::queryAccessibleInterface(dialog)), -1);
    // Back on the page under the dialog: both are shown, and walked.
    _navigator->pop();
    _navigator->pop();
    // The two pops leave the dialog on top of the form; the form stays visible under it, so both
    // are children, in order from bottom to top.
    QCOMPARE(accessible->childCount(), 2);
    QCOMPARE(accessible->child(1)->object(), dialog);
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
