#pragma once

#include "components/table/my_table_base.h"

// A table with one header row above the data rows. The header stays in view while the rows
// scroll and is shown even when there are no data rows; an arrow after a title shows the column sorted by.
// When the rows sort, the titles are a Tab stop of their own, where the keyboard chooses a column and sorts by
// it, and a screen reader hears the column and its sort ("Montant, tri croissant") and the table's description.
class MyTable : public MyTableBase
{
    Q_OBJECT
public:
    explicit MyTable(QWidget *parent = nullptr);

    void setHeaderRow(MyTableRow header);
    void setHeaderTextStyle(const TextStyle &style);
    // The header row's own height, or the table's row height when it gives none.
    int headerHeight() const;

protected:
    bool hasHeaderRow() const override { return true; }

private:
    friend class MyTableHeaderView;

    void _paintHeaderCell(QPainter *painter, const QRect &cell, int column) const;
    void _onHeaderClicked();
    void _paintSortArrow(QPainter *painter, const QRect &cell, int column) const;

    TextStyle _headerTextStyle;
};
