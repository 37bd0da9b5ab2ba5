// Vantelco, the invoicing operator: a folded "V" whose opening sends out radio waves, next to the
// spaced capitals of its name.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QPainter>

namespace {

// The mark is designed on a 100 x 100 grid.
void drawMark(QPainter &painter)
{
    painter.setPen(Qt::NoPen);

    // Two arms sharing the foot of the V; the left one folds over the right one.
    const QPointF footLeft(38, 92);
    const QPointF footRight(62, 92);
    painter.setBrush(Palette::orangeBurnt);
    painter.drawPolygon(QPolygonF{QPointF(72, 8), QPointF(96, 8), footRight, footLeft});
    painter.setBrush(Palette::orange);
    painter.drawPolygon(QPolygonF{QPointF(4, 8), QPointF(28, 8), footRight, footLeft});

    // The waves rise from a point inside the V's opening.
    const QPointF source(50, 38);
    Shapes::dot(painter, source, 5, Palette::ink);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Shapes::roundPen(Palette::ink, 5.5));
    for (const qreal radius : {11.0, 21.0}) {
        const QRectF arc(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius);
        painter.drawArc(arc, 56 * 16, 68 * 16);
    }
}

} // namespace

void drawVantelcoLogo(QPainter &painter, const QRectF &canvas)
{
    const qreal side = canvas.height() - 40;
    const QRectF markBox(canvas.left() + 6, canvas.top() + 20, side, side);
    painter.save();
    painter.setTransform(Shapes::fitInto(QRectF(0, 0, 100, 100), markBox), true);
    drawMark(painter);
    painter.restore();

    const QPainterPath word =
        Shapes::textPath(QStringLiteral("VANTELCO"), Shapes::wordmarkFont(14, QFont::SemiCondensed));
    const QRectF textBox(markBox.right() + 16, canvas.top(), canvas.right() - markBox.right() - 22, canvas.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawPath(Shapes::fitInto(word.boundingRect(), textBox, Qt::AlignLeft | Qt::AlignVCenter).map(word));
}
