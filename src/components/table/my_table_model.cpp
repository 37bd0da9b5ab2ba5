/*
 * Holds the rows, as a list or as a count with a builder, and maps shown positions to given rows
 * through two index lists: _order from the sort and _shown from the filter walked over that order.
 * Every change rebuilds them, sort first, inside a model reset, so the views read everything
 * again. Built rows are cached one at a time. The column count is that of the widest of the header
 * and the rows.
 */
#include "components/table/my_table_model.h"

#include <algorithm>

// A new list drops the builder and its cached row and clears the filter; the current sort column
// is applied again to the new rows.
void MyTableModel::setRows(QList<MyTableRow> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    _rowAt = nullptr;
    _builtCount = 0;
    _lastBuiltIndex = -1;
    _lastBuilt = {};
    _accepted.reset();
    _applySort();
    _applyFilter();
    _columnCount = _widestRow();
    endResetModel();
}

void MyTableModel::setRows(int count, std::function<MyTableRow(int)> rowAt)
{
    beginResetModel();
    _rows.clear();
    _rowAt = std::move(rowAt);
    _builtCount = count;
    _lastBuiltIndex = -1;
    _lastBuilt = {};
    _accepted.reset();
    _applySort();
    _applyFilter();
    _columnCount = _widestRow();
    endResetModel();
}

int MyTableModel::sourceRow(int index) const
{
    if (_accepted)
        return _shown.at(index);
    // Without a filter, the sorted order or the given one: with _order {2, 0, 1}, shown row 0 is
    // given row 2.
    return _order.isEmpty() ? index : _order.at(index);
}

void MyTableModel::setRowFilter(std::optional<QList<int>> givenRows)
{
    beginResetModel();
    _accepted.reset();
    if (givenRows) {
        // One flag per given row; every index in givenRows must be below the given count.
        _accepted.emplace(size_t(_givenCount()), false);
        for (const int given : std::as_const(*givenRows))
            (*_accepted)[size_t(given)] = true;
    }
    _applyFilter();
    endResetModel();
}

// Only the last built row is cached, so the repeated reads of one row while its cells paint build
// it once.
MyTableRow MyTableModel::row(int index) const
{
    const int given = sourceRow(index);
    if (!_rowAt)
        return _rows.at(given);
    if (given != _lastBuiltIndex) {
        _lastBuilt = _rowAt(given);
        _lastBuiltIndex = given;
    }
    return _lastBuilt;
}

void MyTableModel::setSortValues(std::function<SortValue(int sourceRow, int column)> valueAt)
{
    _sortValueAt = std::move(valueAt);
}

void MyTableModel::sort(int column, Qt::SortOrder order)
{
    // Without sort values a click on a title leaves the order as it is.
    if (!_sortValueAt)
        return;
    beginResetModel();
    _sortColumn = column;
    _sortOrder = order;
    _applySort();
    _applyFilter();
    endResetModel();
}

void MyTableModel::_applySort()
{
    _order.clear();
    // Column -1, the cleared indicator, keeps the given order.
    if (!_sortValueAt || _sortColumn < 0)
        return;
    const int column = _sortColumn;
    _order = sortedRowOrder(
        _givenCount(), [this, column](int row) { return _sortValueAt(row, column); }, _sortOrder);
}

void MyTableModel::_applyFilter()
{
    _shown.clear();
    if (!_accepted)
        return;
    const std::vector<bool> &accepted = *_accepted;
    // Unsorted, the flags are walked in given order; sorted, the sorted order is walked, so kept
    // rows stay in their sorted places.
    if (_order.isEmpty()) {
        for (int given = 0; given < int(accepted.size()); ++given)
            if (accepted[size_t(given)])
                _shown.append(given);
    } else {
        for (const int given : std::as_const(_order))
            if (accepted[size_t(given)])
                _shown.append(given);
    }
}

void MyTableModel::setHeaderRow(std::optional<MyTableRow> header)
{
    beginResetModel();
    _header = std::move(header);
    _columnCount = _widestRow();
    endResetModel();
}

int MyTableModel::_widestRow() const
{
    qsizetype widest = _header ? _header->children.size() : 0;
    for (const MyTableRow &row : _rows)
        widest = std::max(widest, row.children.size());
    // Rows built on demand are alike: the first one stands for all.
    if (_rowAt && _builtCount > 0)
        widest = std::max(widest, row(0).children.size());
    return int(widest);
}

int MyTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return _accepted ? int(_shown.size()) : _givenCount();
}

int MyTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _columnCount;
}

QVariant MyTableModel::data(const QModelIndex &index, int role) const
{
    // The texts serve accessibility and keyboard search; the table paints from the rows themselves.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const MyTableRow shown = row(index.row());
    // A row with fewer cells than the widest has no text for the columns it lacks.
    return index.column() < shown.children.size() ? QVariant(shown.children.at(index.column()).text) : QVariant();
}

QVariant MyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !_header || section >= _header->children.size()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return _header->children.at(section).text;
}
