/*
 * Lays widgets out in rows, with each row a horizontal layout inside one vertical layout.
 * setChildren rebuilds every row from scratch, so it can be called again with a new list.
 */
#include "components/table/my_grid.h"

#include <QHBoxLayout>

MyGrid::MyGrid(int columnCount, const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent), _columnCount(std::max(1, columnCount)), _rows(new QVBoxLayout(this))
{
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    setChildren(children);
}

void MyGrid::setChildren(const QList<QWidget *> &children)
{
    while (QLayoutItem *item = _rows->takeAt(0)) {
        QLayout *row = item->layout();
        while (QLayoutItem *cell = row->takeAt(0)) {
            // Widgets that reappear in the new list survive; only the dropped ones are hidden and
            // deleted.
            if (QWidget *widget = cell->widget(); !children.contains(widget)) {
                widget->hide();
                widget->deleteLater();
            }
            delete cell;
        }
        delete item;
    }

    QHBoxLayout *row = nullptr;
    for (qsizetype i = 0; i < children.size(); ++i) {
        // A new row starts every _columnCount cells: five cells in two columns give rows of 2, 2
        // and 1.
        if (i % _columnCount == 0) {
            row = new QHBoxLayout;
            row->setSpacing(0);
            _rows->addLayout(row);
        }
        QWidget *cell = children.at(i);
        // Equal shares whatever the cells' own widths.
        QSizePolicy policy = cell->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        cell->setSizePolicy(policy);
        row->addWidget(cell, 1);
    }
    updateGeometry();
}

int MyGrid::rowCount() const
{
    return _rows->count();
}
