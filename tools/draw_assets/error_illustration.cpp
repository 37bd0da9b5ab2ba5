// "Something went wrong": an application window whose content could not be shown, marked by a
// round warning badge, on a warm pastel backdrop.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QPainter>

namespace {

void drawWindow(QPainter &painter, const QRectF &frame)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white);
    // White body first; the title bar, placeholders and border are painted over it.
    painter.drawRoundedRect(frame, 14, 14);

    // Title bar with its three buttons.
    QPainterPath bar;
    // Intersecting the rounded frame with a 28-unit strip gives a bar with rounded top corners and
    // a straight bottom edge.
    bar.addRoundedRect(frame, 14, 14);
    QPainterPath top;
    top.addRect(QRectF(frame.left(), frame.top(), frame.width(), 28));
    painter.setBrush(Palette::greyPale);
    painter.drawPath(bar.intersected(top));
    // Three dots of radius 5, 16 apart from 18 in, centred 14 down so they sit in the middle of
    // the 28-unit bar; the first one is orange.
    qreal x = frame.left() + 18;
    for (const QColor &colour : {Palette::orange, Palette::greyLight, Palette::greyLight}) {
        Shapes::dot(painter, QPointF(x, frame.top() + 14), 5, colour);
        x += 16;
    }

    // Placeholder content: a picture block and text lines that never loaded.
    const QRectF body = frame.adjusted(20, 44, -20, -20);
    painter.setBrush(Palette::greyPale);
    painter.drawRoundedRect(QRectF(body.left(), body.top(), 56, 48), 6, 6);
    const qreal textLeft = body.left() + 70;
    const qreal widths[] = {1.0, 0.7, 0.85};
    qreal y = body.top() + 2;
    for (const qreal width : widths) {
        painter.drawRoundedRect(QRectF(textLeft, y, (body.right() - textLeft) * width, 10), 5, 5);
        y += 19;
    }
    // Two longer lines beneath the 48-high block, spanning from the body's left edge.
    painter.drawRoundedRect(QRectF(body.left(), body.top() + 66, body.width() * 0.9, 10), 5, 5);
    painter.drawRoundedRect(QRectF(body.left(), body.top() + 85, body.width() * 0.6, 10), 5, 5);

    // Border last with no fill, so its stroke covers the edges of the bar and the body.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Shapes::roundPen(Palette::greyLight, 3));
    painter.drawRoundedRect(frame, 14, 14);
}

void drawWarningBadge(QPainter &painter, const QPointF &centre, qreal radius)
{
    // A white disc 7 units wider than the badge sets it apart from the window corner it overlaps.
    Shapes::dot(painter, centre, radius + 7, Palette::white);
    Shapes::dot(painter, centre, radius, Palette::orange);
    // An exclamation mark scaled to the radius: a stroke from 0.48 r above the centre to 0.12 r
    // below it, then a dot 0.5 r below.
    painter.setPen(Shapes::roundPen(Palette::white, radius * 0.26));
    painter.drawLine(centre + QPointF(0, -radius * 0.48), centre + QPointF(0, radius * 0.12));
    Shapes::dot(painter, centre + QPointF(0, radius * 0.5), radius * 0.15, Palette::white);
}

} // namespace

void drawErrorIllustration(QPainter &painter, const QRectF &canvas)
{
    const QRectF design(0, 0, 384, 300);
    // Combined with the painter's current transform, this fits the 384 x 300 design into whatever
    // canvas is given.
    painter.setTransform(Shapes::fitInto(design, canvas), true);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::orangeWash);
    painter.drawPath(Shapes::blob(QRectF(52, 22, 280, 240), {1.0, 0.94, 1.04, 0.97, 1.02, 0.93, 1.05, 0.96}));

    Shapes::groundShadow(painter, QPointF(192, 262), 230, 14);
    // The window is drawn before the badge, so the badge at (284, 214) overlaps its lower right
    // corner (290, 236).
    drawWindow(painter, QRectF(84, 60, 206, 176));
    drawWarningBadge(painter, QPointF(284, 214), 38);

    // Small decorations come last, scattered over the backdrop around the main shapes.
    Shapes::sparkle(painter, QPointF(58, 78), 13, Palette::orangeLight);
    Shapes::sparkle(painter, QPointF(334, 112), 9, Palette::orangeLight);
    Shapes::ring(painter, QPointF(326, 52), 8, 3, Palette::grey);
    Shapes::ring(painter, QPointF(46, 196), 6, 3, Palette::orangeLight);
    Shapes::dot(painter, QPointF(70, 236), 4, Palette::grey);
    Shapes::dot(painter, QPointF(352, 170), 4, Palette::greyLight);
}
