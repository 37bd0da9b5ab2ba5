// "Nothing here": an open, empty box with its flaps spread, a few specks floating above it, on a
// soft pastel backdrop. It serves both the empty list and the missing item.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QPainter>

namespace {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void drawBox(QPainter &painter)
{
    painter.setPen(Qt::NoPen);

    // Flaps first: the back one standing up, the side ones spread outwards.
    painter.setBrush(Palette::orangePale);
    painter.drawPath(polygon({{146, 124}, {238, 124}, {230, 88}, {154, 88}}));
    painter.setBrush(Palette::orangeLight);
    painter.drawPath(polygon({{146, 124}, {128, 150}, {88, 126}, {110, 98}}));
    painter.drawPath(polygon({{238, 124}, {256, 150}, {296, 126}, {274, 98}}));

    // The empty inside, seen from slightly above.
    painter.setBrush(Palette::orangeBurnt);
    painter.drawPath(polygon({{128, 150}, {256, 150}, {238, 124}, {146, 124}}));

    // Front face with a blank label.
    QPainterPath front;
    front.addRoundedRect(QRectF(128, 150, 128, 96), 8, 8);
    front.addRect(QRectF(128, 150, 128, 16));
    painter.setBrush(Palette::orange);
    painter.drawPath(front.simplified());
    painter.setBrush(Palette::orangeDeep);
    painter.drawRect(QRectF(128, 150, 128, 6));
    painter.setBrush(Palette::orangePale);
    painter.drawRoundedRect(QRectF(162, 182, 60, 28), 6, 6);
    painter.setBrush(Palette::orangeLight);
    painter.drawRoundedRect(QRectF(172, 192, 40, 8), 4, 4);
}

} // namespace

void drawEmptyListIllustration(QPainter &painter, const QRectF &canvas)
{
    const QRectF design(0, 0, 384, 300);
    painter.setTransform(Shapes::fitInto(design, canvas), true);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::lavenderWash);
    painter.drawPath(Shapes::blob(QRectF(56, 24, 272, 236), {1.0, 0.96, 1.03, 0.95, 1.04, 0.97, 1.02, 0.94}));

    Shapes::groundShadow(painter, QPointF(192, 256), 220, 16);
    drawBox(painter);

    Shapes::sparkle(painter, QPointF(192, 62), 14, Palette::orangeLight);
    Shapes::sparkle(painter, QPointF(80, 196), 9, Palette::grey);
    Shapes::ring(painter, QPointF(148, 74), 7, 3, Palette::grey);
    Shapes::ring(painter, QPointF(312, 190), 8, 3, Palette::orangeLight);
    Shapes::dot(painter, QPointF(238, 80), 5, Palette::greyLight);
    Shapes::dot(painter, QPointF(316, 66), 4, Palette::grey);
    Shapes::dot(painter, QPointF(64, 110), 4, Palette::orangeLight);
}
