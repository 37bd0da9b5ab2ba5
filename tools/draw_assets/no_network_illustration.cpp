// "No connection": a cloud whose signal is struck through, above a cable pulled out of its
// socket with a little spark in the gap, on a cool pastel backdrop.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QPainter>

namespace {

// The union of a pill-shaped base over the lower 55% of the box and two ellipses rising above it.
// One merged outline means the stroke shows no seams where the puffs meet.
QPainterPath cloudPath(const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath base;
    base.addRoundedRect(QRectF(box.left(), box.top() + h * 0.45, w, h * 0.55), h * 0.275, h * 0.275);
    QPainterPath smallPuff;
    smallPuff.addEllipse(QRectF(box.left() + w * 0.14, box.top() + h * 0.22, w * 0.38, h * 0.62));
    QPainterPath bigPuff;
    bigPuff.addEllipse(QRectF(box.left() + w * 0.36, box.top(), w * 0.44, h * 0.8));
    return base.united(smallPuff).united(bigPuff);
}

void drawSignal(QPainter &painter, const QPointF &base, qreal size)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Shapes::roundPen(Palette::grey, size * 0.13));
    // Concentric arcs from 45 to 135 degrees, so they open upwards around the base point; drawArc
    // takes sixteenths of a degree, hence the factor 16. With size 52, the radii are about 21.8,
    // 37.4 and 52.
    for (const qreal factor : {0.42, 0.72, 1.0}) {
        const qreal r = size * factor;
        painter.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    Shapes::dot(painter, base, size * 0.1, Palette::grey);

    // The strike-through, with a white edge so it stands off the arcs.
    const QPointF from = base + QPointF(-size * 0.62, -size * 1.02);
    const QPointF to = base + QPointF(size * 0.62, size * 0.12);
    // The wider white stroke goes first and the narrower orange one over it, so white shows along
    // both sides of the orange.
    painter.setPen(Shapes::roundPen(Palette::white, size * 0.3));
    painter.drawLine(from, to);
    painter.setPen(Shapes::roundPen(Palette::orange, size * 0.14));
    painter.drawLine(from, to);
}

// The plug points right; its cable leaves to the left.
void drawPlug(QPainter &painter, const QPointF &face)
{
    // Prongs first: the body, spanning face.x - 46 to face.x + 2, covers their inner 4 units and
    // leaves 20 sticking out to the right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::greyDark);
    for (const qreal y : {-13.0, 13.0})
        painter.drawRoundedRect(QRectF(face.x() - 2, face.y() + y - 4, 24, 8), 3, 3);
    painter.setBrush(Palette::ink);
    painter.drawRoundedRect(QRectF(face.x() - 46, face.y() - 30, 48, 60), 12, 12);
    // The strain relief spans face.x - 62 to face.x - 42, on the side the cable leaves from.
    painter.drawRoundedRect(QRectF(face.x() - 62, face.y() - 14, 20, 28), 6, 6);
}

// The socket faces left; its cable leaves to the right.
void drawSocket(QPainter &painter, const QPointF &face)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::orange);
    // The body spans face.x to face.x + 52, and the relief spans face.x + 46 to face.x + 66 on the
    // cable side.
    painter.drawRoundedRect(QRectF(face.x(), face.y() - 30, 52, 60), 12, 12);
    painter.drawRoundedRect(QRectF(face.x() + 46, face.y() - 14, 20, 28), 6, 6);
    painter.setBrush(Palette::orangeBurnt);
    // Slots at the same ±13 heights as the plug's prongs, so the two halves line up across the
    // gap.
    for (const qreal y : {-13.0, 13.0})
        painter.drawRoundedRect(QRectF(face.x() + 8, face.y() + y - 4, 16, 8), 4, 4);
}

void drawSpark(QPainter &painter, const QPointF &centre)
{
    // Three rays above the centre and three below, each starting 22 units out, so the level of the
    // cable between the plug and the socket stays clear.
    painter.setPen(Shapes::roundPen(Palette::orangeLight, 5));
    const QLineF rays[] = {
        {centre + QPointF(0, -22), centre + QPointF(0, -40)},
        {centre + QPointF(-14, -18), centre + QPointF(-24, -32)},
        {centre + QPointF(14, -18), centre + QPointF(24, -32)},
        {centre + QPointF(0, 22), centre + QPointF(0, 40)},
        {centre + QPointF(-14, 18), centre + QPointF(-24, 32)},
        {centre + QPointF(14, 18), centre + QPointF(24, 32)},
    };
    for (const QLineF &ray : rays)
        painter.drawLine(ray);
}

} // namespace

void drawNoNetworkIllustration(QPainter &painter, const QRectF &canvas)
{
    const QRectF design(0, 0, 512, 400);
    // Combined with the painter's current transform, this fits the 512 x 400 design into the
    // canvas.
    painter.setTransform(Shapes::fitInto(design, canvas), true);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::blueWash);
    painter.drawPath(Shapes::blob(QRectF(66, 28, 380, 330), {1.0, 0.95, 1.03, 0.96, 1.04, 0.94, 1.02, 0.97}));

    // Cloud with the lost signal.
    const QPainterPath cloud = cloudPath(QRectF(166, 58, 180, 112));
    // White fill with a soft blue outline; the signal is drawn over the cloud's lower middle.
    painter.setPen(Shapes::roundPen(Palette::blueSoft, 4));
    painter.setBrush(Palette::white);
    painter.drawPath(cloud);
    drawSignal(painter, QPointF(256, 154), 52);

    // Cable, pulled apart; both ends trail down to the floor.
    const qreal y = 262;
    // The cables leave at height 262 and curve down to this floor line, ending at x 64 and 448,
    // with the ground shadow just below them.
    const qreal floor = 338;
    Shapes::groundShadow(painter, QPointF(256, floor + 6), 380, 16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Shapes::roundPen(Palette::ink, 10));
    // Starts at x 170, inside the plug's relief (166 to 186 for a face at 228), so the plug drawn
    // later hides the cable's end.
    QPainterPath leftCable(QPointF(170, y));
    leftCable.cubicTo(QPointF(120, y), QPointF(130, floor), QPointF(64, floor));
    painter.drawPath(leftCable);
    painter.setPen(Shapes::roundPen(Palette::orange, 10));
    // Starts at x 342, inside the socket's relief (330 to 350 for a face at 284), hidden the same
    // way.
    QPainterPath rightCable(QPointF(342, y));
    rightCable.cubicTo(QPointF(392, y), QPointF(382, floor), QPointF(448, floor));
    painter.drawPath(rightCable);

    // Drawn after the cables. The plug's prongs end at 250 and the socket begins at 284, and the
    // spark sits in that 34-unit gap.
    drawPlug(painter, QPointF(228, y));
    drawSocket(painter, QPointF(284, y));
    drawSpark(painter, QPointF(260, y));

    // Decorations last, in the corners of the backdrop, clear of the cloud and the cable.
    Shapes::sparkle(painter, QPointF(92, 104), 12, Palette::orangeLight);
    Shapes::sparkle(painter, QPointF(420, 96), 9, Palette::blueSoft);
    Shapes::ring(painter, QPointF(420, 262), 7, 3, Palette::grey);
    Shapes::ring(painter, QPointF(118, 200), 6, 3, Palette::blueSoft);
    Shapes::dot(painter, QPointF(446, 160), 4, Palette::greyLight);
    Shapes::dot(painter, QPointF(84, 262), 4, Palette::grey);
}
