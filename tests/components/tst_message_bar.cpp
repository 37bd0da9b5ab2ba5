/*
 * Tests the message bar shown over a navigator held in a NavigatorWindow, and isStillShown, which
 * tells whether a page still belongs to a live navigator stack. showMessageBar places the bar on
 * the navigator holding the given page and keeps one current bar. The bar closes by itself on a
 * Countdown or when its action is pressed, and it stays above pages pushed later. Countdown's
 * manual time lets a test move the clock by hand; cleanup turns it off and dismisses any bar
 * before the window is destroyed.
 */
#include "components/feedback/message_bar.h"
#include "navigation/navigator.h"
#include "navigation/still_shown.h"
#include "platform/countdown.h"
#include "support/navigator_window.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The message bar over a navigator of screens, and whether a screen is still shown when its work ends.
class TestMessageBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void barLiesAcrossTheNavigatorBottom();
    void closesByItselfAfterFourSeconds();
    void actionRunsAndCloses();
    void newBarReplacesAndStaysOverNewPages();
    void stillShown();

private:
    std::unique_ptr<NavigatorWindow> _window;
    NavigatorKey _key;
    Navigator *_inner = nullptr;
};

void TestMessageBar::init()
{
    // Each test gets a new window with its own inner navigator, reached through the window.
    _window = std::make_unique<NavigatorWindow>(_key);
    _inner = _window->navigator();
}

void TestMessageBar::cleanup()
{
    Countdown::setManualTime(false);
    // Feedback is dismissed while the window still exists, so no bar is left over for the next
    // test.
    dismissFeedback();
    _window.reset();
}

void TestMessageBar::barLiesAcrossTheNavigatorBottom()
{
    MessageBar *bar = showMessageBar(_inner->currentPage(), QStringLiteral("Votre fichier a bien été enregistré"));
    QCOMPARE(MessageBar::current(), bar);
    QCOMPARE(bar->parentWidget(), _inner);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(), QStringLiteral("Votre fichier a bien été enregistré"));
    QCOMPARE(bar->accessibleName(), QStringLiteral("Votre fichier a bien été enregistré"));
    QVERIFY(!bar->actionButton());
    // The bar keeps an 8 pixel margin below and 8 on each side. For an 800 by 600 navigator it is
    // 784 wide and its bottom row is 591, since QRect::bottom is top plus height minus one.
    QCOMPARE(bar->geometry().bottom(), _inner->height() - 1 - 8);
    QCOMPARE(bar->width(), _inner->width() - 16);

    _window->resize(1200, 700); // follows the navigator
    // Resizing relays out later, so the width is polled until it matches again.
    QTRY_COMPARE(bar->width(), _inner->width() - 16);
    QCOMPARE(bar->geometry().bottom(), _inner->height() - 1 - 8);
    saveScreenshot(_window.get(), QStringLiteral("message_bar"));
}

void TestMessageBar::closesByItselfAfterFourSeconds()
{
    Countdown::setManualTime(true);
    QPointer<MessageBar> bar = showMessageBar(_inner->currentPage(), QStringLiteral("Message"));
    // At 3.9 s the bar is still up.
    Countdown::advance(std::chrono::milliseconds(3900));
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(MessageBar::current(), bar.data());
    // Another 0.2 s passes the four-second limit, which clears current at once.
    Countdown::advance(std::chrono::milliseconds(200));
    QVERIFY(!MessageBar::current());
    QVERIFY(!bar || !bar->isVisible());
    // The widget itself is deleted later, which the QPointer sees as null.
    QTRY_VERIFY(!bar);
}

void TestMessageBar::actionRunsAndCloses()
{
    int pressed = 0;
    QPointer<MessageBar> bar =
        showMessageBar(_inner->currentPage(), QStringLiteral("Votre fichier a bien été enregistré"),
                       MessageBarAction{QStringLiteral("Ouvrir le fichier"), [&pressed] { ++pressed; }});
    QPushButton *action = bar->actionButton();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Ouvrir le fichier"));
    QCOMPARE(action->accessibleName(), QStringLiteral("Ouvrir le fichier"));
    saveScreenshot(_window.get(), QStringLiteral("message_bar_action"));
    action->setFocus();
    // Space on the focused button presses it and runs the action once.
    QTest::keyClick(action, Qt::Key_Space);
    QCOMPARE(pressed, 1);
    // Pressing the action also closes the bar.
    QVERIFY(!MessageBar::current());
    QTRY_VERIFY(!bar);
}

void TestMessageBar::newBarReplacesAndStaysOverNewPages()
{
    QPointer<MessageBar> first = showMessageBar(_inner->currentPage(), QStringLiteral("Premier"));
    MessageBar *second = showMessageBar(_inner->currentPage(), QStringLiteral("Votre fichier a bien été charger"));
    // The earlier bar is either hidden or already deleted.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(MessageBar::current(), second);

    // The screen moves on right after showing it: the new page is pushed over the old one, under the bar.
    _inner->pushNamed("facturations");
    // The bar is moved to the end of the navigator's children, which places it above the new page
    // in stacking order.
    QTRY_COMPARE(_inner->children().last(), second);
    QVERIFY(second->isVisible());
}

void TestMessageBar::stillShown()
{
    QPointer<QWidget> home = _inner->currentPage();
    QVERIFY(isStillShown(home));
    _inner->pushNamed("b");
    QVERIFY(isStillShown(home)); // covered, still in the stack
    QPointer<QWidget> b = _inner->currentPage();
    QVERIFY(_inner->pop());
    // Popping takes the page out of the stack at once, even before it is deleted.
    QVERIFY(!isStillShown(b)); // popped, even before it is deleted
    QTRY_VERIFY(!b);
    // A null pointer also counts as not shown.
    QVERIFY(!isStillShown(b));
    QLabel standalone;
    // A widget outside any navigator counts as shown.
    QVERIFY(isStillShown(&standalone));

    // A page inside an inner navigator whose own page was popped from the outer one is gone too.
    NavigatorKey outerKey;
    NavigatorKey innerKey;
    Navigator outer(outerKey, [&innerKey](const QString &name, const QVariant &) -> QWidget * {
        if (name == u"main")
            return new Navigator(innerKey, &labelPage);
        return new QLabel(name);
    });
    outer.pushNamed("login");
    outer.pushNamed("main");
    innerKey.currentState()->pushNamed("home");
    QPointer<QWidget> innerPage = innerKey.currentState()->currentPage();
    QVERIFY(isStillShown(innerPage));
    // Popping main from the outer navigator takes the inner navigator, and its pages, out with it.
    QVERIFY(outer.pop());
    QVERIFY(!isStillShown(innerPage));
}

QTEST_MAIN(TestMessageBar)
#include "tst_message_bar.moc"
