#pragma once

#include <QWidget>

class QVBoxLayout;

// Lays a flat list of cells out row by row in a fixed number of equal-width columns; a last row
// with fewer cells spreads them over the whole width.
class MyGrid : public QWidget
{
    Q_OBJECT
public:
    MyGrid(int columnCount, const QList<QWidget *> &children, QWidget *parent = nullptr);

    // Takes the cells over (they become children of the grid) and drops the previous ones.
    void setChildren(const QList<QWidget *> &children);
    int rowCount() const;

private:
    int _columnCount;
    QVBoxLayout *_rows;
};
