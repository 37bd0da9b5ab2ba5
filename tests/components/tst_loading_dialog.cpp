/*
 * Tests showLoadingDialog and afterFirstFrame. showLoadingDialog pushes a modal route onto the
 * navigator and returns a controller whose close() is a QCoro task, and afterFirstFrame runs a
 * callback once a widget has painted. Each test starts from a fresh navigator under the global
 * key, holding one page with a counted button. The removal counter observes it, so a dialog taken
 * away by pop or by remove counts the same. The close rules checked here are that a close before
 * the dialog's first paint waits for that paint, that repeated closes share one removal, and that
 * with no navigator a close finishes at once.
 */
#include "components/after_first_frame.h"
#include "components/feedback/loading_dialog.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "support/quiet.h"
#include "support/screenshot.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page with one button, to see whether clicks get through the barrier.
class ButtonPage : public QWidget
{
public:
    ButtonPage()
    {
        button->setObjectName("underneath");
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button, 0, Qt::AlignCenter);
        // Counts clicks so the barrier test can tell whether a click reached the page.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QPushButton *button = new QPushButton(QStringLiteral("Dessous"));
    int clicks = 0;
};

QWidget *pages(const QString &name, const QVariant &)
{
    // Only the name page builds a widget; any other name yields nullptr.
    return name == QLatin1String("page") ? new ButtonPage : nullptr;
}

class RemovalCounter : public NavigatorObserver
{
public:
    int removed = 0;
    int popped = 0;
    void didPush(const Route &, const Route *) override { }
    // Pops and removals are both counted, since the tests accept either way of taking the dialog
    // away.
    void didPop(const Route &, const Route *) override { ++popped; }
    void didRemove(const Route &, const Route *) override { ++removed; }
};

// Counts paints of the widget it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go on, so counting does not change what is drawn.
        return false;
    }
};

} // namespace

class TestLoadingDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void callbackRunsAfterTheFirstPaint_data();
    void callbackRunsAfterTheFirstPaint();
    void closeBeforeFirstFrameRemovesItRightAfterThatFrame();
    void twoClosesRemoveOneRouteAndShareTheCompletion();
    void barrierIgnoresClicksAndKeys();
    void withoutOuterNavigatorCloseCompletesAtOnce();

private:
    QWidget *modalPage() const;

    std::unique_ptr<Navigator> _navigator;
    RemovalCounter _removals;
};

void TestLoadingDialog::init()
{
    // The counter is reset because the same member observer is reused across tests.
    _removals = {};
    // Created with the global navigator key, whose state the last test expects to be empty once
    // the navigator is gone.
    _navigator = std::make_unique<Navigator>(NavigationService::globalNavigatorKey(), &pages);
    _navigator->addObserver(&_removals);
    _navigator->resize(640, 420);
    _navigator->pushNamed("page");
    _navigator->show();
    // Waiting for exposure lets the first page be drawn before any dialog is shown.
    QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
}

void TestLoadingDialog::cleanup()
{
    // Destroying the navigator each time means no route carries over into the next test.
    _navigator.reset();
}

QWidget *TestLoadingDialog::modalPage() const
{
    const Route *top = _navigator->topRoute();
    // Only a modal top route counts, so this returns nullptr while the plain page is on top.
    return top && top->modal ? top->page.data() : nullptr;
}

void TestLoadingDialog::callbackRunsAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("coveredByPage");
    QTest::newRow("a widget that paints itself") << false;
    // Like the main window: its opaque page covers it, so only the page paints.
    QTest::newRow("a window covered by an opaque page") << true;
}

void TestLoadingDialog::callbackRunsAfterTheFirstPaint()
{
    QFETCH(bool, coveredByPage);
    QWidget widget;
    widget.resize(200, 100);
    auto *page = new QWidget(&widget);
    // An auto-filled page is opaque, so when it covers the widget only the page receives paint
    // events.
    page->setAutoFillBackground(true);
    (new QVBoxLayout(&widget))->setContentsMargins(0, 0, 0, 0);
    if (coveredByPage)
        widget.layout()->addWidget(page);
    else
        page->hide();
    PaintCounter counter;
    (coveredByPage ? page : &widget)->installEventFilter(&counter);
    int paintsAtCallback = -1;
    afterFirstFrame(&widget, [&] { paintsAtCallback = counter.paints; });
    // While the widget is hidden it never paints, so the callback must not run.
    QVERIFY(staysQuiet([&paintsAtCallback] { return paintsAtCallback != -1; }));
    QCOMPARE(paintsAtCallback, -1); // never drawn, never called
    widget.show();
    // After show the callback runs, and by then at least one paint has been counted.
    QTRY_VERIFY(paintsAtCallback >= 1);
}

void TestLoadingDialog::closeBeforeFirstFrameRemovesItRightAfterThatFrame()
{
    auto controller = showLoadingDialog(_navigator->currentPage());
    QWidget *dialog = modalPage();
    QVERIFY(dialog);
    // Depth 2 means the dialog route sits over the page route.
    QCOMPARE(_navigator->depth(), 2);
    PaintCounter counter;
    dialog->installEventFilter(&counter);

    int paintsAtRemoval = -1;
    connect(controller.get(), &LoadingDialogController::closed, this, [&] { paintsAtRemoval = counter.paints; });
    // close returns a task that cannot finish before the dialog's first paint.
    QCoro::Task<void> closing = controller->close();
    QCOMPARE(_navigator->depth(), 2); // not before its frame
    QVERIFY(!closing.isReady());

    QTRY_VERIFY(closing.isReady());
    QVERIFY2(paintsAtRemoval >= 1, "the dialog is drawn once before it goes");
    // After completion the dialog route is gone and only the page route is left.
    QCOMPARE(_navigator->depth(), 1);
    QCOMPARE(_navigator->routeNames(), QStringList{"page"});
    // Exactly one removal, whether it was reported as a pop or a remove.
    QCOMPARE(_removals.removed + _removals.popped, 1);
}

void TestLoadingDialog::twoClosesRemoveOneRouteAndShareTheCompletion()
{
    // Both before the first frame: both wait for the one removal.
    auto early = showLoadingDialog(_navigator->currentPage());
    // Two closes before the first paint both wait on the same pending removal.
    QCoro::Task<void> first = early->close();
    QCoro::Task<void> second = early->close();
    QVERIFY(!first.isReady() && !second.isReady());
    QTRY_VERIFY(first.isReady());
    // Once the first task finishes, the second has finished too, with no extra turn needed.
    QVERIFY(second.isReady());
    QCOMPARE(_navigator->depth(), 1);

    // Both after the first frame: the first removes at once, the second finds it done.
    _removals = {};
    auto late = showLoadingDialog(_navigator->currentPage());
    QWidget *dialog = modalPage();
    PaintCounter counter;
    dialog->installEventFilter(&counter);
    // Waits until the dialog has painted at least once.
    QTRY_VERIFY(counter.paints >= 1);
    QTest::qWait(10); // the turn after the frame, where the close action is registered
    QCoro::Task<void> third = late->close();
    // After the first frame, close removes the route synchronously, so the task is ready at once.
    QVERIFY(third.isReady());
    QCOMPARE(_navigator->depth(), 1);
    // A further close on the already closed dialog is ready immediately and removes nothing more.
    QVERIFY(late->close().isReady());
    QCOMPARE(_navigator->depth(), 1);
    QCOMPARE(_navigator->routeNames(), QStringList{"page"}); // the page under it is still there
    QCOMPARE(_removals.removed + _removals.popped, 1);
}

void TestLoadingDialog::barrierIgnoresClicksAndKeys()
{
    auto *page = static_cast<ButtonPage *>(_navigator->currentPage());
    auto controller = showLoadingDialog(page);
    QWidget *dialog = modalPage();
    QTRY_VERIFY(dialog->isVisible());
    saveScreenshot(_navigator.get(), "loading_dialog");

    // Click where the button is, through the window as a pointer would.
    const QPoint onButton = page->button->mapTo(_navigator.get(), page->button->rect().center());
    // This click lands where the button is, so the dialog above it must swallow the click.
    QTest::mouseClick(_navigator->windowHandle(), Qt::LeftButton, {}, onButton);
    // A click away from the button, on the barrier itself, must not dismiss the dialog either.
    QTest::mouseClick(_navigator->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    // Escape must not close the dialog, and the Tab and Space that follow must not press the
    // page's button.
    QTest::keyClick(_navigator->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(_navigator->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(_navigator->windowHandle(), Qt::Key_Space);
    // maybePop is refused while the loading dialog is on top.
    _navigator->maybePop();
    QCOMPARE(page->clicks, 0);
    QCOMPARE(_navigator->depth(), 2);
    QVERIFY(dialog->isVisible());
    QVERIFY(!controller->isClosed());

    // waitFor runs the event loop until the close task finishes.
    QCoro::waitFor(controller->close());
    QCOMPARE(_navigator->depth(), 1);
    QTest::mouseClick(_navigator->windowHandle(), Qt::LeftButton, {}, onButton);
    QCOMPARE(page->clicks, 1); // and the page works again
}

void TestLoadingDialog::withoutOuterNavigatorCloseCompletesAtOnce()
{
    _navigator.reset();
    QVERIFY(!NavigationService::globalNavigatorKey().currentState());
    auto controller = showLoadingDialog(nullptr);
    // With no navigator there is no frame to wait for, so the close completes at once.
    QVERIFY(controller->close().isReady());
}

QTEST_MAIN(TestLoadingDialog)
#include "tst_loading_dialog.moc"
