/*
 * Checks Countdown on both clocks. On the system clock a started count emits finished once after
 * its duration, and stop() keeps it from emitting at all. Under manual time the static advance()
 * moves one clock shared by every Countdown, and counts finish in the order of their end times.
 * Switching manual time off in the middle of a count lets the count run on the system clock for
 * the time it has left.
 */
#include "platform/countdown.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// The counts behind the message bar's and the notification card's four seconds.
class TestCountdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Manual time is a static, process-wide switch, so each test hands the next one back the
    // system clock, even when it failed before turning manual time off itself.
    void cleanup() { Countdown::setManualTime(false); }
    void systemClockFinishesOnceUnlessStopped();
    void manualClockFinishesInOrderOfEnd();
    void manualCountGoesOnOnTheSystemClock();
};

void TestCountdown::systemClockFinishesOnceUnlessStopped()
{
    Countdown count(30ms);
    QSignalSpy finished(&count, &Countdown::finished);
    count.start();
    QVERIFY(count.isActive());
    QVERIFY(finished.wait());
    QVERIFY(!count.isActive());
    // A 100 ms wait that sees no second signal shows that a finished count does not rearm itself.
    QVERIFY(!finished.wait(100)); // once
    QCOMPARE(finished.size(), 1);

    count.start();
    // Stopping straight after a restart cancels that run, so the spy still holds only the signal
    // from the first 30 ms run.
    count.stop();
    QVERIFY(!count.isActive());
    QVERIFY(!finished.wait(100));
    QCOMPARE(finished.size(), 1);
}

void TestCountdown::manualClockFinishesInOrderOfEnd()
{
    Countdown::setManualTime(true);
    Countdown longer(4000ms);
    Countdown shorter(1000ms);
    QStringList ended;
    connect(&longer, &Countdown::finished, this, [&ended] { ended << QStringLiteral("longer"); });
    // What the shorter one does when it ends (starting the longer again) counts from the moment it ended.
    connect(&shorter, &Countdown::finished, this, [&] {
        ended << QStringLiteral("shorter");
        longer.start();
    });
    longer.start();
    shorter.start();
    // At 999 ms the shorter count is 1 ms short of its 1000 ms end, so nothing has ended yet.
    Countdown::advance(999ms);
    QVERIFY(ended.isEmpty());
    QVERIFY(longer.isActive() && shorter.isActive());
    Countdown::advance(3999ms); // 4998 ms: the longer, restarted at 1000, ends at 5000
    QCOMPARE(ended, QStringList{"shorter"});
    // The clock now reads 5000 ms, exactly the restarted longer count's end, so an end equal to
    // the clock counts as reached.
    Countdown::advance(2ms);
    QCOMPARE(ended, (QStringList{"shorter", "longer"}));
    QVERIFY(!longer.isActive() && !shorter.isActive());
    // This is far past every end, yet neither count fires again, because nothing restarts them.
    Countdown::advance(10000ms);
    QCOMPARE(ended.size(), 2);
}

void TestCountdown::manualCountGoesOnOnTheSystemClock()
{
    Countdown::setManualTime(true);
    Countdown count(1030ms);
    QSignalSpy finished(&count, &Countdown::finished);
    count.start();
    Countdown::advance(1000ms);
    Countdown::setManualTime(false); // 30 ms left
    QVERIFY(count.isActive());
    // If the count started its full 1030 ms over on the system clock, it would outlast this 1000
    // ms wait, so passing shows that the remaining 30 ms carried over.
    QVERIFY(finished.wait(1000));
    QCOMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
