/*
 * Paints one table row cell by cell from its data. contentRect gives the padded area a child sits
 * in. paintCell fills the cell, draws the child's text or badge there, then calls _paintLines, so
 * the grid lines are drawn over the fills.
 */
#include "components/table/my_table_row_component.h"

#include "components/table/status_text_widget.h"

#include <QPainter>
#include <QStyle>

QRect MyTableRowComponent::contentRect(const QRect &cell, int column, int columnCount)
{
    // A single column gets both paddings: a cell at x 0 and 100 wide, column 0 of 1, gives x 8 and
    // width 84.
    const int left = column == 0 ? outerPadding : 0;
    const int right = column == columnCount - 1 ? outerPadding : 0;
    return cell.adjusted(left, 0, -right, 0);
}

void MyTableRowComponent::paintCell(QPainter *painter, const QRect &cell, int column, int columnCount,
                                    MyTableRowPosition position, const QColor &overlay) const
{
    if (_row.decoration)
        painter->fillRect(cell, *_row.decoration);
    // Drawn over the row's decoration, so hover and press show on any background.
    if (overlay.alpha() > 0)
        painter->fillRect(cell, overlay);

    // A row with fewer children than columns gets only its background and lines in the extra
    // cells.
    if (column < _row.children.size()) {
        const MyTableCell &child = _row.children.at(column);
        const QRect content = contentRect(cell, column, columnCount);
        if (child.badgeColor) {
            StatusTextWidget::paintBadge(painter, content, _style.alignment, child.text, *child.badgeColor,
                                         _style.baseFont);
        } else {
            const TextStyle style = _style.textStyle.mergedWith(child.style);
            // Saved and restored so that this cell's font and pen do not carry over to the next
            // cell painted with the same painter.
            painter->save();
            painter->setFont(style.font(_style.baseFont));
            painter->setPen(style.colorOr(_style.baseColor));
            const QString shown = painter->fontMetrics().elidedText(child.text, Qt::ElideRight, content.width());
            painter->drawText(content, int(_style.alignment) | Qt::TextSingleLine, shown);
            painter->restore();
        }
    }
    _paintLines(painter, cell, column, columnCount, position);
}

void MyTableRowComponent::_paintLines(QPainter *painter, const QRect &cell, int column, int columnCount,
                                      MyTableRowPosition position) const
{
    const TableBorder &border = _style.border;
    // Each cell draws its bottom and right edges, and adds the top edge only on the first row and
    // the left edge only in column 0, so a line shared by two cells is drawn once.
    const QPen &bottom = position.last ? border.outside : border.horizontalInside;
    const QPen &right = column == columnCount - 1 ? border.outside : border.verticalInside;
    const auto draw = [painter](const QPen &pen, QPoint from, QPoint to) {
        if (pen.style() == Qt::NoPen)
            return;
        painter->save();
        painter->setPen(pen);
        painter->drawLine(from, to);
        painter->restore();
    };
    draw(bottom, cell.bottomLeft(), cell.bottomRight());
    draw(right, cell.topRight(), cell.bottomRight());
    if (position.first)
        draw(border.outside, cell.topLeft(), cell.topRight());
    if (column == 0)
        draw(border.outside, cell.topLeft(), cell.bottomLeft());
}
