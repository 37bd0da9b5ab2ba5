#pragma once

#include "components/table/my_table_row.h"
#include "components/table/table_border.h"

#include <QFont>

class QPainter;

// What a table hands to each of its rows for painting.
struct MyTableRowStyle
{
    TextStyle textStyle; // the header text style or the row text style
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont baseFont;
    QColor baseColor;
    TableBorder border;
};

// Where a row sits in its table, for the outside and inside lines.
struct MyTableRowPosition
{
    bool first = false;
    bool last = false;
};

// Paints one table row cell by cell: the row's decoration, then each child inside its cell, with 8
// pixels of padding on the left of the first cell and on the right of the last one.
class MyTableRowComponent
{
public:
    static constexpr int outerPadding = 8;

    MyTableRowComponent(const MyTableRow &row, const MyTableRowStyle &style) : _row(row), _style(style) { }

    // The part of `cell` that holds the child of column `column` out of `columnCount`.
    static QRect contentRect(const QRect &cell, int column, int columnCount);

    // `overlay` marks a hovered, pressed or focused row (transparent for none).
    void paintCell(QPainter *painter, const QRect &cell, int column, int columnCount, MyTableRowPosition position,
                   const QColor &overlay) const;

private:
    void _paintLines(QPainter *painter, const QRect &cell, int column, int columnCount,
                     MyTableRowPosition position) const;

    const MyTableRow &_row;
    const MyTableRowStyle &_style;
};
