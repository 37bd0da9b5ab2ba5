#pragma once

#include "components/my_table_row.h"

#include <QAbstractTableModel>

// The data rows of a table; the header row, when there is one, gives the column count and the
// header texts.
class MyTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<MyTableRow> rows);
    void setHeaderRow(std::optional<MyTableRow> header);

    const QList<MyTableRow> &rows() const { return _rows; }
    const std::optional<MyTableRow> &headerRow() const { return _header; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int _widestRow() const;

    QList<MyTableRow> _rows;
    std::optional<MyTableRow> _header;
    int _columnCount = 0;
};
