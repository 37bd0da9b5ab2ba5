/*
 * A flat table model over MyTableRow values with an optional header row; the column count is the
 * widest of the header and the rows, recomputed inside a model reset whenever either is replaced.
 */
#include "components/my_table_model.h"

#include <algorithm>

void MyTableModel::setRows(QList<MyTableRow> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    _columnCount = _widestRow();
    endResetModel();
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
    // E.g. a header of 3 cells with rows of 2 and 5 cells gives 5 columns; no header and no rows
    // give 0.
    qsizetype widest = _header ? _header->children.size() : 0;
    for (const MyTableRow &row : _rows)
        widest = std::max(widest, row.children.size());
    return int(widest);
}

int MyTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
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
    const auto &children = _rows.at(index.row()).children;
    // Rows shorter than the column count give an empty variant for their missing cells.
    return index.column() < children.size() ? QVariant(children.at(index.column()).text) : QVariant();
}

QVariant MyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers exist; sections past the header's length return nothing.
    if (orientation != Qt::Horizontal || !_header || section >= _header->children.size()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return _header->children.at(section).text;
}
