#include "navigation/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

struct Event
{
    QString kind;
    QString route;
    QString other; // "-" when none
    bool operator==(const Event &) const = default;
};

char *toString(const Event &e)
{
    return QTest::toString(e.kind + u' ' + e.route + u' ' + e.other);
}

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

class GuardedPage : public QLabel, public BackRequestHandler
{
public:
    int requests = 0;
    bool handle = true;
    bool handleBackRequest() override
    {
        ++requests;
        return handle;
    }
};

QWidget *pages(const QString &name, const QVariant &)
{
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

private:
    NavigatorKey _key;
    RecordingObserver _observer;
    Navigator *_navigator = nullptr;
};

void TestNavigator::init()
{
    _observer.events.clear();
    _navigator = new Navigator(_key, &pages);
    _navigator->addObserver(&_observer);
    _navigator->resize(400, 300);
    _navigator->show();
}

void TestNavigator::cleanup()
{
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
    QVERIFY(!_navigator->pop());
    QCOMPARE(_observer.events, (QList<Event>{{"push", "a", "-"}, {"push", "b", "a"}, {"pop", "b", "a"}}));
}

void TestNavigator::pagesBelowStayAlive()
{
    _navigator->pushNamed("a");
    QPointer<QWidget> first = _navigator->currentPage();
    _navigator->pushNamed("b");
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
    QCOMPARE(_observer.events, (QList<Event>{{"push", "c", "b"}, {"remove", "b", "-"}, {"remove", "a", "-"}}));

    _navigator->pushNamed("a");
    _navigator->pushNamed("b");
    _navigator->pushNamedAndRemoveUntil("c", [](const Route &r) { return r.name == QLatin1String("a"); });
    QCOMPARE(_navigator->routeNames(), (QStringList{"c", "a", "c"}));
}

void TestNavigator::modalCoversWithoutHidingAndIgnoresBack()
{
    _navigator->pushNamed("a");
    QWidget *page = _navigator->currentPage();
    auto *overlay = new QWidget;
    const Route *modal = _navigator->pushModal(overlay);
    QVERIFY(page->isVisible());
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry(), _navigator->rect());
    _navigator->maybePop();
    QCOMPARE(_navigator->depth(), 2);
    _navigator->removeRoute(modal);
    QCOMPARE(_navigator->depth(), 1);
    QCOMPARE(_observer.events.last(), (Event{"remove", "", "a"}));
}

void TestNavigator::backRequestAsksThePageFirst()
{
    _navigator->pushNamed("a");
    _navigator->pushNamed("guarded");
    auto *guarded = static_cast<GuardedPage *>(_navigator->currentPage());
    _navigator->maybePop();
    QCOMPARE(guarded->requests, 1);
    QCOMPARE(_navigator->depth(), 2);
    guarded->handle = false;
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

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
