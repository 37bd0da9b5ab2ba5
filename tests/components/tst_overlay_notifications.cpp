/*
 * Drives the overlay notification singleton against a NavigatorWindow whose inner navigator holds
 * the pages, and checks where the card is placed, how long it stays up and what closes it. Each
 * test function gets a fresh window in init. OverlayNotifications is reached through instance(),
 * so its state outlives any one window; cleanup therefore turns manual Countdown time off and
 * dismisses feedback before dropping the window. Timing tests switch Countdown to manual time and
 * step it with advance, which checks a card's four-second life to within 100 ms on each side
 * without waiting. sharedCards is table-driven and checks which card problemNotificationFor builds
 * for each kind of exception.
 */
#include "backend/errors.h"
#include "backend/http_error.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "navigation/navigator.h"
#include "platform/countdown.h"
#include "platform/material_icons.h"
#include "support/navigator_window.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Two cards with different titles, so a test can tell from the title label which one is on screen.
const OverlayNotificationWidget first{MaterialIcons::error, QColor(0xFFF44336), QColor(0xFFF44336),
                                      QStringLiteral("Premier"), QStringLiteral("Le premier message")};
const OverlayNotificationWidget second{MaterialIcons::checkCircle, QColor(0xFF4CAF50), QColor(0xFF4CAF50),
                                       QStringLiteral("Second"), QStringLiteral("Le second message")};

} // namespace

// A window like the main page: a side column beside an inner navigator that holds the screens.
class TestOverlayNotifications : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cardSitsInTheNavigatorCorner();
    void secondNotifyReplacesAndLastsFourSecondsFromItsStart();
    void fermerClosesAndTheTimerFindsNothing();
    void cardStaysOverNewPages();
    void sharedCards_data();
    void sharedCards();

private:
    QList<QWidget *> visibleCards() const;

    std::unique_ptr<NavigatorWindow> _window;
    NavigatorKey _key;
    Navigator *_inner = nullptr;
};

void TestOverlayNotifications::init()
{
    _window = std::make_unique<NavigatorWindow>(_key);
    _inner = _window->navigator();
}

void TestOverlayNotifications::cleanup()
{
    Countdown::setManualTime(false);
    dismissFeedback();
    _window.reset();
}

// Cards are looked up by object name under the whole window, and only visible ones are kept, so a
// card that is hidden but not yet deleted is not counted.
QList<QWidget *> TestOverlayNotifications::visibleCards() const
{
    QList<QWidget *> cards;
    for (QWidget *card : _window->findChildren<QWidget *>("overlayNotification"))
        if (card->isVisible())
            cards.append(card);
    return cards;
}

void TestOverlayNotifications::cardSitsInTheNavigatorCorner()
{
    OverlayNotifications::instance().notify(_inner->currentPage(), connectionProblemNotification());
    QCOMPARE(visibleCards().size(), 1);
    QWidget *card = visibleCards().first();
    QCOMPARE(card->parentWidget(), _inner);
    QCOMPARE(card->width(), 320);
    // QRect::right() and bottom() are inclusive, so adding 1 gives the outer edge: the card's
    // right edge must sit 40 px inside the navigator's width, and its bottom edge 70 px above the
    // navigator's bottom.
    QCOMPARE(card->geometry().right() + 1, _inner->width() - 40);
    QCOMPARE(card->geometry().bottom() + 1, _inner->height() - 70);
    QCOMPARE(card->findChild<QLabel *>("notificationTitle")->text(), QStringLiteral("Un problème rencontré"));
    QCOMPARE(card->findChild<QLabel *>("notificationTitle")->font().weight(), QFont::Bold);
    QCOMPARE(card->findChild<QLabel *>("notificationDescription")->text(),
             QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer"));
    QCOMPARE(card->findChild<QPushButton *>()->accessibleName(), QStringLiteral("Fermer"));
    saveScreenshot(_window.get(), "notification_card");

    _window->resize(1200, 700); // follows the corner
    // QTRY_COMPARE polls, so the check still holds if the card is moved later in the event loop
    // than the resize itself.
    QTRY_COMPARE(card->geometry().bottom() + 1, _inner->height() - 70);
    QCOMPARE(card->geometry().right() + 1, _inner->width() - 40);
}

void TestOverlayNotifications::secondNotifyReplacesAndLastsFourSecondsFromItsStart()
{
    Countdown::setManualTime(true);
    OverlayNotifications::instance().notify(_inner->currentPage(), first);
    Countdown::advance(std::chrono::milliseconds(3000)); // the first card has been up for a while
    QCOMPARE(visibleCards().size(), 1);
    // The second card arrives at t = 3000 ms, 1000 ms before the first one would end at 4000 ms.
    OverlayNotifications::instance().notify(_inner->currentPage(), second);

    QCOMPARE(visibleCards().size(), 1); // the first one vanished at once
    QCOMPARE(visibleCards().first()->findChild<QLabel *>("notificationTitle")->text(), QStringLiteral("Second"));
    // Four seconds again, counted from the second card: still up past the first one's end.
    Countdown::advance(std::chrono::milliseconds(3900));
    QCOMPARE(visibleCards().size(), 1);
    QCOMPARE(visibleCards().first()->findChild<QLabel *>("notificationTitle")->text(), QStringLiteral("Second"));
    // t is now 6900 ms: past the first card's 4000 but short of the second card's 3000 + 4000 =
    // 7000. The extra 200 ms reaches 7100, after the second card's end, so no card is left.
    Countdown::advance(std::chrono::milliseconds(200));
    QVERIFY(visibleCards().isEmpty());
}

void TestOverlayNotifications::fermerClosesAndTheTimerFindsNothing()
{
    Countdown::setManualTime(true);
    OverlayNotifications::instance().close(); // nothing shown: nothing happens
    OverlayNotifications::instance().notify(_inner->currentPage(), first);
    Countdown::advance(std::chrono::milliseconds(2000));
    // The button is found by object name inside the only visible card, two seconds into its life.
    QPushButton *fermer = visibleCards().first()->findChild<QPushButton *>("closeNotificationButton");
    QTest::mouseClick(fermer, Qt::LeftButton);
    QVERIFY(visibleCards().isEmpty());
    Countdown::advance(std::chrono::milliseconds(3000)); // past the first card's end: nothing to close

    // The old count is cancelled: a card shown later gets its own four seconds.
    OverlayNotifications::instance().notify(_inner->currentPage(), second);
    // The second card starts at t = 5000 ms, so it must still be up at 8900 and gone by 9100; a
    // count left over from the first card would break either check.
    Countdown::advance(std::chrono::milliseconds(3900));
    QCOMPARE(visibleCards().size(), 1);
    Countdown::advance(std::chrono::milliseconds(200));
    QVERIFY(visibleCards().isEmpty());
}

void TestOverlayNotifications::cardStaysOverNewPages()
{
    OverlayNotifications::instance().notify(_inner->currentPage(), first);
    _inner->pushNamed("next");
    QWidget *card = _window->findChild<QWidget *>("overlayNotification");
    // After a new page is pushed, the widget at the card's centre must not be the new page but the
    // card or one of its children, so the card stays above pages pushed after it. QTRY_VERIFY
    // waits for the push to settle.
    QTRY_VERIFY(_inner->childAt(card->geometry().center()) != _inner->currentPage());
    QVERIFY(card->isAncestorOf(_inner->childAt(card->geometry().center()))
            || _inner->childAt(card->geometry().center()) == card);
}

void TestOverlayNotifications::sharedCards_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<bool>("socketFailure");
    QTest::addColumn<QString>("description");

    const QString connection = QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer");
    const QString general = QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard");
    // Only a SocketFailure gets the connection text and the wifiOff icon. An HTTP 500, a JSON type
    // error and even a thrown int, which is not a std::exception, all fall back to the general
    // text and the warning icon.
    QTest::newRow("unreachable") << std::make_exception_ptr(SocketFailure("Connection refused")) << true << connection;
    QTest::newRow("http error") << std::make_exception_ptr(HttpError::parse(500, "boom")) << false << general;
    QTest::newRow("decode error") << std::make_exception_ptr(JsonTypeError("x")) << false << general;
    QTest::newRow("anything") << std::make_exception_ptr(42) << false << general;
}

void TestOverlayNotifications::sharedCards()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(bool, socketFailure);
    QFETCH(QString, description);
    const OverlayNotificationWidget &card = problemNotificationFor(error);
    QCOMPARE(card.title, QStringLiteral("Un problème rencontré"));
    QCOMPARE(card.description, description);
    // Every problem card has the same title and uses one colour for both card and icon, whatever
    // the error; only the description and the icon vary.
    QCOMPARE(card.color, QColor(0xFFF44336));
    QCOMPARE(card.iconColor, card.color);
    QCOMPARE(card.icon, socketFailure ? MaterialIcons::wifiOff : MaterialIcons::warning);
}

QTEST_MAIN(TestOverlayNotifications)
#include "tst_overlay_notifications.moc"
