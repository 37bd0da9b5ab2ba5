#include "components/feedback/circular_progress_indicator.h"

#include <QPainter>
#include <QTimerEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int frameIntervalMs = 16;
constexpr qreal turnMs = 2000.0;  // one full turn of the whole arc
constexpr qreal cycleMs = 1333.0; // the arc grows, then shrinks, in this time
constexpr qreal maxSweep = 270.0;
constexpr qreal minSweep = 10.0;
constexpr qreal firstFrameOffsetMs = 300.0; // the first frame already shows an arc, not a dot
constexpr qreal strokeWidth = 4.0;

} // namespace

CircularProgressIndicator::CircularProgressIndicator(const QColor &color, int diameter, QWidget *parent)
    : QWidget(parent), _color(color), _diameter(diameter)
{
    setObjectName(QStringLiteral("progressIndicator"));
    setAccessibleName(QStringLiteral("Chargement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(diameter, diameter);
    _clock.start();
}

QSize CircularProgressIndicator::sizeHint() const
{
    return {_diameter, _diameter};
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _frameTimer.start(frameIntervalMs, this);
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _frameTimer.stop();
}

void CircularProgressIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == _frameTimer.timerId())
        update();
    else
        QWidget::timerEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    // Within each cycle the head runs 270° ahead, then the tail catches up; every cycle starts where the
    // last one ended, and the whole arc keeps turning.
    const qreal elapsed = qreal(_clock.elapsed()) + firstFrameOffsetMs;
    const qreal cycle = elapsed / cycleMs;
    const qreal phase = cycle - std::floor(cycle);
    const auto ease = [](qreal t) { return 0.5 - 0.5 * qCos(std::clamp(t, 0.0, 1.0) * M_PI); };
    const qreal head = ease(phase * 2.0) * maxSweep;
    const qreal tail = ease(phase * 2.0 - 1.0) * maxSweep;
    const qreal start = std::floor(cycle) * maxSweep + elapsed / turnMs * 360.0 + tail;
    const qreal sweep = std::max(head - tail, minSweep);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = strokeWidth / 2.0;
    const QRectF arc = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree; the arc turns clockwise from noon.
    painter.drawArc(arc, qRound((90.0 - start) * 16.0), qRound(-sweep * 16.0));
}
