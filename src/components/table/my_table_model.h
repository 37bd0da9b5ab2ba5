#pragma once

#include "components/table/my_table_row.h"
#include "components/table/row_order.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The data rows of a table; the header row, when there is one, gives the column count and the
// header texts. Rows can be shown sorted by a column: the model then keeps an order of row indexes, never
// copies of the rows, and keeps that sort when given new rows. A row filter shows only some of the rows, each
// where the sort puts it: changing the filter never sorts again.
class MyTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<MyTableRow> rows);
    // `count` rows, each built by `rowAt` only when the view needs it (see MyTableBase::setRows).
    void setRows(int count, std::function<MyTableRow(int)> rowAt);
    void setHeaderRow(std::optional<MyTableRow> header);

    // Data row `index` as shown (sorted or not), listed or built.
    MyTableRow row(int index) const;
    // The index, in the rows as given, of the row shown at `index`.
    int sourceRow(int index) const;
    // Shows only the rows whose given index is in `givenRows` (ascending), or every row without it. New
    // rows show unfiltered.
    void setRowFilter(std::optional<QList<int>> givenRows);
    // What each given row sorts by in each column; without it the model does not sort.
    void setSortValues(std::function<SortValue(int sourceRow, int column)> valueAt);
    // Sorts by `column`, or restores the rows' given order when it is -1.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The rows given as a list; empty when they are built on demand.
    const QList<MyTableRow> &rows() const { return _rows; }
    const std::optional<MyTableRow> &headerRow() const { return _header; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int _widestRow() const;
    int _givenCount() const { return _rowAt ? _builtCount : int(_rows.size()); }
    void _applySort();
    void _applyFilter();

    QList<MyTableRow> _rows;
    int _builtCount = 0;
    std::function<MyTableRow(int)> _rowAt;
    // The row built last: a row is painted cell by cell, and each cell asks for it.
    mutable int _lastBuiltIndex = -1;
    mutable MyTableRow _lastBuilt;
    std::optional<MyTableRow> _header;
    std::function<SortValue(int, int)> _sortValueAt;
    int _sortColumn = -1;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
    QList<int> _order;                          // the given indexes of the rows shown; empty in the given order
    std::optional<std::vector<bool>> _accepted; // by given index: whether the filter lets the row show
    QList<int> _shown;                          // with a filter: the given indexes of the rows shown
    int _columnCount = 0;
};
