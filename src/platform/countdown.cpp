#include "platform/countdown.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace {

struct ManualClock
{
    bool on = false;
    std::chrono::milliseconds now{0};
    QList<Countdown *> running;
};

ManualClock &manualClock()
{
    static ManualClock clock;
    return clock;
}

} // namespace

Countdown::Countdown(std::chrono::milliseconds duration, QObject *parent) : QObject(parent), _duration(duration)
{
    // Precise: a coarse timer may end a four-second count 200 ms early.
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Countdown::_finish);
}

Countdown::~Countdown()
{
    stop();
}

void Countdown::start()
{
    stop();
    ManualClock &clock = manualClock();
    if (clock.on) {
        _endsAt = clock.now + _duration;
        clock.running.append(this);
    } else {
        _timer.start(_duration);
    }
}

void Countdown::stop()
{
    _timer.stop();
    if (_endsAt) {
        _endsAt.reset();
        manualClock().running.removeOne(this);
    }
}

bool Countdown::isActive() const
{
    return _timer.isActive() || _endsAt.has_value();
}

void Countdown::_finish()
{
    stop();
    Q_EMIT finished();
}

void Countdown::setManualTime(bool manual)
{
    ManualClock &clock = manualClock();
    // Counts left on the manual clock go on on the system's, for the time they had left.
    for (Countdown *countdown : std::as_const(clock.running)) {
        countdown->_timer.start(*countdown->_endsAt - clock.now);
        countdown->_endsAt.reset();
    }
    clock.running.clear();
    clock.on = manual;
    clock.now = std::chrono::milliseconds(0);
}

void Countdown::advance(std::chrono::milliseconds elapsed)
{
    ManualClock &clock = manualClock();
    const std::chrono::milliseconds until = clock.now + elapsed;
    // One at a time: what a finished count does may start, stop or delete the others.
    for (;;) {
        const auto next =
            std::min_element(clock.running.cbegin(), clock.running.cend(),
                             [](const Countdown *a, const Countdown *b) { return *a->_endsAt < *b->_endsAt; });
        if (next == clock.running.cend() || *(*next)->_endsAt > until)
            break;
        clock.now = *(*next)->_endsAt;
        (*next)->_finish();
    }
    clock.now = until;
}
