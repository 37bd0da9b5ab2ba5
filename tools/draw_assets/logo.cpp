// Tallyvane: an orange tile holding a tally of five, whose fifth stroke is a weather-vane arrow,
// next to the word mark; the tile alone is the application icon.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The mark is designed on a 100 x 100 grid.
void drawMark(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::orange);
    painter.drawRoundedRect(QRectF(0, 0, 100, 100), 24, 24);

    // Four tally bars...
    constexpr qreal barWidth = 9;
    painter.setBrush(Palette::white);
    for (const qreal centre : {18.0, 32.0, 46.0, 60.0})
        painter.drawRoundedRect(QRectF(centre - barWidth / 2, 24, barWidth, 58), barWidth / 2, barWidth / 2);

    // ...struck through by the fifth, drawn as a weather-vane arrow. A knock-out in the tile colour
    // keeps it apart from the bars it crosses.
    const QLineF shaft(QPointF(11, 68), QPointF(92, 21.7));
    const QLineF unit = shaft.unitVector();
    const QPointF along = unit.p2() - unit.p1();
    const QPointF across(-along.y(), along.x());
    const QPointF neck = shaft.p2() - along * 16;
    QPainterPath head(shaft.p2());
    head.lineTo(neck - along * 3 + across * 11);
    head.lineTo(neck + along * 2);
    head.lineTo(neck - along * 3 - across * 11);
    head.closeSubpath();

    painter.setPen(Shapes::roundPen(Palette::orange, 17));
    painter.drawLine(shaft.p1(), neck);
    painter.setPen(Shapes::roundPen(Palette::orange, 9));
    painter.setBrush(Palette::orange);
    painter.drawPath(head);
    painter.setPen(Shapes::roundPen(Palette::white, 8));
    painter.drawLine(shaft.p1(), neck);
    painter.setPen(Shapes::roundPen(Palette::white, 2));
    painter.setBrush(Palette::white);
    painter.drawPath(head);
}

} // namespace

void drawLogo(QPainter &painter, const QRectF &canvas)
{
    const qreal side = canvas.height() - 24;
    const QRectF markBox(canvas.left() + 12, canvas.top() + 12, side, side);
    painter.save();
    painter.setTransform(Shapes::fitInto(QRectF(0, 0, 100, 100), markBox), true);
    drawMark(painter);
    painter.restore();

    const QFont font = Shapes::wordmarkFont(-4);
    const QString first = QStringLiteral("Tally");
    const QString second = QStringLiteral("vane");
    const QPainterPath firstPath = Shapes::textPath(first, font);
    const QPainterPath secondPath =
        Shapes::textPath(second, font).translated(QFontMetricsF(font).horizontalAdvance(first), 0);
    const QRectF wordBounds = firstPath.boundingRect().united(secondPath.boundingRect());

    const QRectF textBox(markBox.right() + 24, canvas.top() + 30, canvas.right() - markBox.right() - 34,
                         canvas.height() - 60);
    const QTransform place = Shapes::fitInto(wordBounds, textBox, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawPath(place.map(firstPath));
    painter.setBrush(Palette::orangeDeep);
    painter.drawPath(place.map(secondPath));
}

void drawAppIcon(QPainter &painter, const QRectF &canvas)
{
    // Desktop icon themes leave a sixteenth of the side free around square icons.
    const qreal margin = canvas.width() / 16;
    painter.setTransform(Shapes::fitInto(QRectF(0, 0, 100, 100), canvas.adjusted(margin, margin, -margin, -margin)),
                         true);
    drawMark(painter);
}
