#include "components/table/my_table.h"

#include "components/focus_reannouncement.h"
#include "components/table/my_table_model.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

QString columnTitle(const QHeaderView *header, int column)
{
    return header->model() ? header->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

} // namespace

// Paints the header row from its description, at the header row's height. When the table sorts, the titles
// are also one Tab stop before the rows, for the keyboard: Left and Right (Home, End) choose a column, Space or
// Enter sorts by it as a click on its title does. Nothing of it is painted: sighted users sort with the mouse.
class MyTableHeaderView : public QHeaderView
{
public:
    explicit MyTableHeaderView(MyTable *table) : QHeaderView(Qt::Horizontal, table), _table(table)
    {
        connect(this, &QHeaderView::sortIndicatorChanged, this, &MyTableHeaderView::_announce);
    }

    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), _table->headerHeight()}; }

    // The column the keyboard is on.
    int keyboardColumn() const { return std::clamp(_column, 0, std::max(0, count() - 1)); }

    // What a screen reader says of the titles: the column the keyboard is on and how the rows are sorted by it,
    // "Montant, tri croissant".
    QString spokenName() const
    {
        if (count() == 0)
            return accessibleName();
        const int column = keyboardColumn();
        const QString title = columnTitle(this, column);
        if (sortIndicatorSection() != column)
            return title;
        return title
               + (sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral(", tri croissant")
                                                             : QStringLiteral(", tri décroissant"));
    }

    // The table's description (what its rows hold) is said once, as the keyboard comes to the titles, not again
    // with each column or sort after.
    bool describesTable() const { return _describesTable; }

    // The next sort of a click on `column`'s title: ascending, then descending, then the rows' given order.
    void sortByKeyboardColumn()
    {
        const int column = keyboardColumn();
        if (sortIndicatorSection() != column)
            setSortIndicator(column, Qt::AscendingOrder);
        else if (sortIndicatorOrder() == Qt::AscendingOrder)
            setSortIndicator(column, Qt::DescendingOrder);
        else
            setSortIndicator(-1, Qt::AscendingOrder);
        Q_EMIT sectionClicked(column);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        _table->_paintHeaderCell(painter, rect, logicalIndex);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        _describesTable = true;
        QHeaderView::focusInEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        _describesTable = false;
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count() == 0) {
            QHeaderView::keyPressEvent(event);
            return;
        }
        const int column = keyboardColumn();
        switch (event->key()) {
        case Qt::Key_Left:
            _moveTo(column - 1);
            break;
        case Qt::Key_Right:
            _moveTo(column + 1);
            break;
        case Qt::Key_Home:
            _moveTo(0);
            break;
        case Qt::Key_End:
            _moveTo(count() - 1);
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat())
                sortByKeyboardColumn();
            break;
        default:
            QHeaderView::keyPressEvent(event);
            return;
        }
        event->accept();
    }

private:
    void _moveTo(int column)
    {
        column = std::clamp(column, 0, count() - 1);
        if (column == keyboardColumn())
            return;
        _column = column;
        _announce();
    }

    void _announce()
    {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        reannounceFocused(this);
    }

    MyTable *_table;
    int _column = 0;
    bool _describesTable = true;
};

namespace {

// The titles as one control: a column header named after the column the keyboard is on and its sort, described
// by the table's own description (what the rows hold) as the keyboard arrives, pressed to sort.
class MyTableHeaderAccessible : public QAccessibleWidget
{
public:
    explicit MyTableHeaderAccessible(MyTableHeaderView *header) : QAccessibleWidget(header, QAccessible::ColumnHeader)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return _header()->spokenName();
        if (t == QAccessible::Description) {
            const QWidget *table = _header()->parentWidget();
            return table && _header()->describesTable() ? table->accessibleDescription() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            _header()->sortByKeyboardColumn();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    MyTableHeaderView *_header() const { return static_cast<MyTableHeaderView *>(widget()); }
};

QAccessibleInterface *tableHeaderAccessible(const QString &, QObject *object)
{
    if (auto *header = dynamic_cast<MyTableHeaderView *>(object))
        return new MyTableHeaderAccessible(header);
    return nullptr;
}

} // namespace

MyTable::MyTable(QWidget *parent) : MyTableBase(parent)
{
    // Installed before the first header exists, so that it is asked for that header's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&tableHeaderAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    auto *header = new MyTableHeaderView(this);
    header->setObjectName(QStringLiteral("columnTitles"));
    // What the titles are called with no columns yet; with columns, they are named after the current one.
    header->setAccessibleName(QStringLiteral("Titres des colonnes"));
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
