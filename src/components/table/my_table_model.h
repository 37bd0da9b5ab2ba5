#pragma once

#include "components/table/my_table_row.h"

#include <QAbstractTableModel>

// The data rows of a table; the header row, when there is one, gives the column count and the
// header texts.
class MyTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<MyTableRow> rows);
    // `count` rows, each built by `rowAt` only when the view needs it (see MyTableBase::setRows).
    void setRows(int count, std::function<MyTableRow(int)> rowAt);
    void setHeaderRow(std::optional<MyTableRow> header);

    // Data row `index`, listed or built.
    MyTableRow row(int index) const;
    // The rows given as a list; empty when they are built on demand.
    const QList<MyTableRow> &rows() const { return _rows; }
    const std::optional<MyTableRow> &headerRow() const { return _header; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int _widestRow() const;

    QList<MyTableRow> _rows;
    int _builtCount = 0;
    std::function<MyTableRow(int)> _rowAt;
    // The row built last: a row is painted cell by cell, and each cell asks for it.
    mutable int _lastBuiltIndex = -1;
    mutable MyTableRow _lastBuilt;
    std::optional<MyTableRow> _header;
    int _columnCount = 0;
};
