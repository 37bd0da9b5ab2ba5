// The workbook icon of the file pickers: a spreadsheet page with a green header row and grid,
// and a badge carrying a bold cross. Shapes stay thick so the icon still reads at 24 x 24.

#include "drawings.h"
#include "palette.h"
#include "shapes.h"

#include <QPainter>

namespace {

// Designed on a 128 x 128 grid.
void drawIcon(QPainter &painter)
{
    // Page with a folded top-right corner.
    const QRectF page(30, 8, 90, 112);
    constexpr qreal fold = 26;
    constexpr qreal radius = 10;
    QPainterPath sheet;
    sheet.moveTo(page.left() + radius, page.top());
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.right(), page.bottom() - radius);
    sheet.quadTo(page.bottomRight(), page.bottomRight() - QPointF(radius, 0));
    sheet.lineTo(page.left() + radius, page.bottom());
    sheet.quadTo(page.bottomLeft(), page.bottomLeft() - QPointF(0, radius));
    sheet.lineTo(page.left(), page.top() + radius);
    sheet.quadTo(page.topLeft(), page.topLeft() + QPointF(radius, 0));
    sheet.closeSubpath();
    painter.setPen(Shapes::roundPen(Palette::green, 5));
    painter.setBrush(Palette::white);
    painter.drawPath(sheet);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::greenLight);
    QPainterPath corner(QPointF(page.right() - fold, page.top()));
    corner.lineTo(page.right() - fold, page.top() + fold - 4);
    corner.quadTo(page.right() - fold, page.top() + fold, page.right() - fold + 4, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.drawPath(corner);
    painter.setPen(Shapes::roundPen(Palette::green, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(corner);

    // Grid: header row, then cells.
    const QRectF grid(64, 42, 44, 64);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::greenMid);
    painter.drawRoundedRect(QRectF(grid.left(), grid.top(), grid.width(), 14), 3, 3);
    painter.setBrush(Palette::greenLight);
    const int rows = 3;
    for (int row = 0; row < rows; ++row) {
        const qreal y = grid.top() + 20 + row * 16;
        painter.drawRoundedRect(QRectF(grid.left(), y, 19, 11), 2.5, 2.5);
        painter.drawRoundedRect(QRectF(grid.left() + 25, y, 19, 11), 2.5, 2.5);
    }

    // Badge with the cross.
    const QRectF badge(6, 48, 58, 58);
    painter.setBrush(Palette::green);
    painter.drawRoundedRect(badge, 12, 12);
    const qreal inset = 17;
    painter.setPen(Shapes::roundPen(Palette::white, 10));
    painter.drawLine(badge.topLeft() + QPointF(inset, inset), badge.bottomRight() - QPointF(inset, inset));
    painter.drawLine(badge.topRight() + QPointF(-inset, inset), badge.bottomLeft() + QPointF(inset, -inset));
}

} // namespace

void drawWorkbookIcon(QPainter &painter, const QRectF &canvas)
{
    painter.setTransform(Shapes::fitInto(QRectF(0, 0, 128, 128), canvas), true);
    drawIcon(painter);
}
