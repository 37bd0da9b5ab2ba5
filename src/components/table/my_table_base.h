#pragma once

#include "components/table/my_table_row_component.h"
#include "components/table/row_order.h"
#include "components/table/table_column_width.h"

#include <QMap>
#include <QTableView>

class MyTableModel;

// A table of data rows over a model/view table, so that only the rows in view are painted and the
// table stays smooth with a hundred thousand rows. Cells are painted from their descriptions; a row
// with a tap action reacts as a whole to a click anywhere in it, and to Enter or Space when it is
// the current row. The keyboard moves the current row (arrows, Page Up/Down, Home/End) and keeps it in
// view; with sort values, a click on a column's title sorts by it, a second reverses, a third restores
// the rows' given order.
class MyTableBase : public QTableView
{
    Q_OBJECT
public:
    static constexpr int defaultRowHeight = 46;

    explicit MyTableBase(QWidget *parent = nullptr);

    void setRows(QList<MyTableRow> rows);
    // `count` rows built from their index only when they are painted, tapped or read: for lists too
    // long to hold every row's cells. They all take the table's row height.
    void setRows(int count, std::function<MyTableRow(int)> rowAt);
    // Shows only the rows whose given index is in `givenRows` (ascending), each where the sort puts it, or
    // every row without it. New rows show unfiltered.
    void setRowFilter(std::optional<QList<int>> givenRows);
    // Data row `index` as shown, as given or as built.
    MyTableRow row(int index) const;
    // The index in the rows as given of the row shown at `index`.
    int sourceRow(int index) const;
    // Makes the columns sortable by these values of the rows as given; no column is sorted at first.
    void setSortValues(std::function<SortValue(int sourceRow, int column)> valueAt);
    // The height of the rows that give none.
    void setRowHeight(int height);
    int defaultHeight() const { return _rowHeight; }
    // Where each cell's content sits inside its cell.
    void setCellAlignment(Qt::Alignment alignment);
    void setColumnWidths(QMap<int, TableColumnWidth> widths, TableColumnWidth defaultWidth = TableColumnWidth::flex());
    void setBorder(const TableBorder &border);
    void setRowTextStyle(const TextStyle &style);
    // Blank room the rows can scroll up by after the last one, so that buttons floating over the
    // table's bottom never hide it.
    void setTrailingSpace(int height);

protected:
    MyTableModel *tableModel() const { return _model; }
    MyTableRowStyle rowStyle(const TextStyle &textStyle) const;
    // Whether a header row sits above the data rows (it then carries the table's top line).
    virtual bool hasHeaderRow() const { return false; }

    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class MyTableDelegate;

    void _paintDataCell(QPainter *painter, const QRect &cell, const QModelIndex &index) const;
    QColor _overlay(int row) const;
    void _applyColumnWidths();
    void _applyRowHeights();
    void _setHoveredRow(int row);

    MyTableModel *_model;
    int _rowHeight = defaultRowHeight;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QMap<int, TableColumnWidth> _columnWidths;
    TableColumnWidth _defaultColumnWidth;
    TableBorder _border;
    TextStyle _rowTextStyle;
    int _trailingSpace = 0;
    int _hoveredRow = -1;
    int _pressedRow = -1;
};
