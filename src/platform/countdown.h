#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

// A count of a fixed time, after which `finished` is emitted once: how long a message bar or a notification
// card stays up. It runs on the system's clock, unless a test has taken the time in hand: every count started
// then runs on a clock that moves only when the test moves it, so "still shown just before, gone just after"
// is checked without waiting. UI thread only.
class Countdown : public QObject
{
    Q_OBJECT
public:
    explicit Countdown(std::chrono::milliseconds duration, QObject *parent = nullptr);
    ~Countdown() override;

    // Counts the whole duration from now, whether a count was running or not.
    void start();
    void stop();
    bool isActive() const;

    // For tests. Counts started while `manual` is on run on the manual clock, which only advance() moves.
    static void setManualTime(bool manual);
    // Moves the manual clock on; every count that ends by then finishes, the earliest first.
    static void advance(std::chrono::milliseconds elapsed);

Q_SIGNALS:
    void finished();

private:
    void _finish();

    std::chrono::milliseconds _duration;
    QTimer _timer;                                    // on the system's clock
    std::optional<std::chrono::milliseconds> _endsAt; // on the manual clock
};
