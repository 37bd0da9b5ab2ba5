#include "components/table/my_table.h"

#include "components/table/my_table_model.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QHeaderView>
#include <QPainter>

// Paints the header row from its description, at the header row's height.
class MyTableHeaderView : public QHeaderView
{
public:
    explicit MyTableHeaderView(MyTable *table) : QHeaderView(Qt::Horizontal, table), _table(table) { }

    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), _table->headerHeight()}; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        _table->_paintHeaderCell(painter, rect, logicalIndex);
    }

private:
    MyTable *_table;
};

MyTable::MyTable(QWidget *parent) : MyTableBase(parent)
{
    auto *header = new MyTableHeaderView(this);
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    setHorizontalHeader(header);
    header->show();
    connect(header, &QHeaderView::sectionClicked, this, &MyTable::_onHeaderClicked);
}

void MyTable::setHeaderRow(MyTableRow header)
{
    horizontalHeader()->setSectionsClickable(bool(header.onTap) || isSortingEnabled());
    tableModel()->setHeaderRow(std::move(header));
    horizontalHeader()->updateGeometry();
    updateGeometries();
}

void MyTable::setHeaderTextStyle(const TextStyle &style)
{
    _headerTextStyle = style;
    horizontalHeader()->viewport()->update();
}

int MyTable::headerHeight() const
{
    const auto &header = tableModel()->headerRow();
    return header && header->height ? *header->height : defaultHeight();
}

void MyTable::_paintHeaderCell(QPainter *painter, const QRect &cell, int column) const
{
    painter->fillRect(cell, palette().color(QPalette::Base));
    const auto &header = tableModel()->headerRow();
    if (!header)
        return;
    const MyTableRowPosition position{true, tableModel()->rowCount() == 0};
    MyTableRowComponent(*header, rowStyle(_headerTextStyle))
        .paintCell(painter, cell, column, tableModel()->columnCount(), position, Qt::transparent);
    _paintSortArrow(painter, cell, column);
}

void MyTable::_paintSortArrow(QPainter *painter, const QRect &cell, int column) const
{
    const QHeaderView *header = horizontalHeader();
    const auto &row = tableModel()->headerRow();
    if (!isSortingEnabled() || header->sortIndicatorSection() != column || !row || column >= row->children.size())
        return;
    const MyTableCell &title = row->children.at(column);
    const MyTableRowStyle style = rowStyle(_headerTextStyle);
    const TextStyle textStyle = style.textStyle.mergedWith(title.style);
    const QFontMetrics metrics(textStyle.font(style.baseFont));
    const QRect content = MyTableRowComponent::contentRect(cell, column, tableModel()->columnCount());
    const int size = metrics.height();
    const int x = content.left() + std::min(metrics.horizontalAdvance(title.text) + 4, content.width() - size);
    const QRect arrow(x, content.center().y() - size / 2, size, size);
    const bool up = header->sortIndicatorOrder() == Qt::AscendingOrder;
    painter->drawPixmap(arrow, Icons::pixmap(up ? MaterialIcons::arrowUpward : MaterialIcons::arrowDownward,
                                             textStyle.colorOr(style.baseColor), size));
}

void MyTable::_onHeaderClicked()
{
    if (const auto &header = tableModel()->headerRow())
        header->tap();
}
