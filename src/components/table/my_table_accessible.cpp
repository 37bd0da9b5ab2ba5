/*
 * Builds what assistive technology sees for a MyTableBase. TableAccessible is the table's
 * interface, handed out by myTableAccessible, and it makes title and cell interfaces only when
 * child() asks for them, keyed by Qt's slot numbering. Each part keeps only the table and its
 * place, so what it reports is read from the model and the views at the time of asking. Made parts
 * are registered with QAccessible and their ids kept in a hash; a model change or the end of the
 * table's interface deletes them, and they are built again on the next request. While the header
 * is shown, its widget's own interface follows every slot as the last child.
 */
#include "components/table/my_table_accessible.h"

#include "components/table/my_table_base.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QWindow>

namespace {

// Maps a rectangle from `widget`'s coordinates to screen coordinates, which
// QAccessibleInterface::rect reports; only the top-left corner is mapped, so the size is kept.
QRect onScreen(const QWidget *widget, QRect rect)
{
    rect.moveTopLeft(widget->mapToGlobal(rect.topLeft()));
    return rect;
}

// What a title or a cell has in common: no children, a place in the table, and the table as its parent.
class TablePartAccessible : public QAccessibleInterface
{
public:
    explicit TablePartAccessible(MyTableBase *table) : _table(table) { }

    // Parts have no QObject of their own: indexOfChild tells them apart by their C++ type, and a
    // null object keeps them from matching its check for the header widget.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _table ? _table->window()->windowHandle() : nullptr; }
    // The parent is looked up from the table widget, which gives the table's interface that made
    // this part.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_table); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }

protected:
    // A QPointer, so a part that outlives its table reports itself invalid instead of reaching a
    // deleted widget.
    QPointer<MyTableBase> _table;
};

// A place in the titles: a column's title, or the rows' titles (hidden in these tables), by Qt's numbering of the
// children of a table view, which the view's own events use.
class TitleAccessible : public TablePartAccessible
{
public:
    // Row and column are slot coordinates minus one: row -1 is the titles' row and column -1 a
    // row's title; slot 0, for instance, gives (-1, -1), the corner.
    TitleAccessible(MyTableBase *table, int row, int column) : TablePartAccessible(table), _row(row), _column(column)
    { }

    int row() const { return _row; }
    int column() const { return _column; }

    bool isValid() const override
    {
        // Only upper bounds are checked, so the titles' row (row -1) and the rows' titles (column
        // -1) count as valid while the table lives.
        return _table && _row < _table->model()->rowCount() && _column < _table->model()->columnCount();
    }

    // Column -1 marks a row's title, the corner included; every other title here has row -1 and is
    // a column's title.
    QAccessible::Role role() const override { return _column >= 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader; }

    QString text(QAccessible::Text t) const override
    {
        // Only column titles have a name, taken from the model's header data for that column.
        if (t != QAccessible::Name || !isValid() || _column < 0)
            return {};
        return _table->model()->headerData(_column, Qt::Horizontal).toString();
    }

    QRect rect() const override
    {
        if (!isValid() || _column < 0)
            return {};
        const QHeaderView *titles = _table->horizontalHeader();
        // The title's span comes from its section's position in the header's viewport, so
        // horizontal scrolling is taken into account; its height is the whole header's.
        return onScreen(titles->viewport(), QRect(titles->sectionViewportPosition(_column), 0,
                                                  titles->sectionSize(_column), titles->height()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Invisible whenever the header widget is hidden, as in a plain MyTableBase, whose
        // constructor hides it.
        state.invisible = !_table || _column < 0 || !_table->horizontalHeader()->isVisible();
        return state;
    }

private:
    int _row;
    int _column;
};

// A cell by its place: after a sort or new rows it reads what is shown there now.
class CellAccessible : public TablePartAccessible, public QAccessibleTableCellInterface
{
public:
    // Keeps a place, not a QModelIndex: the place is resolved against the model on each call, so
    // after a sort or a reset it reads the row now shown there.
    CellAccessible(MyTableBase *table, int row, int column) : TablePartAccessible(table), _row(row), _column(column)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isValid() const override { return _table && _index().isValid(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        // MyTableModel answers Qt::AccessibleTextRole with the text of that cell in the shown row.
        return t == QAccessible::Name && isValid() ? _index().data(Qt::AccessibleTextRole).toString() : QString();
    }

    QRect rect() const override
    {
        // visualRect is in viewport coordinates, so the viewport is the widget mapped to the
        // screen.
        return isValid() ? onScreen(_table->viewport(), _table->visualRect(_index())) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        // Focus follows the view's current index, since rows are never selected in this table.
        state.focused = _table->currentIndex() == _index();
        // A cell scrolled out of the viewport stays in the tree but is reported invisible.
        state.invisible = !_table->viewport()->rect().intersects(_table->visualRect(_index()));
        return state;
    }

    bool isSelected() const override { return false; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return _column; }
    int rowIndex() const override { return _row; }
    QAccessibleInterface *table() const override { return parent(); }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }

    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        // A column's title sits at slot column + 1, since the titles' row is row -1; column 2 is
        // child 3. It is returned only while the header is shown.
        QAccessibleInterface *owner = parent();
        QAccessibleInterface *title =
            owner && !_table->horizontalHeader()->isHidden() ? owner->child(_column + 1) : nullptr;
        return title ? QList<QAccessibleInterface *>{title} : QList<QAccessibleInterface *>{};
    }

private:
    // Resolved on each call against the current model, under the view's root index.
    QModelIndex _index() const { return _table->model()->index(_row, _column, _table->rootIndex()); }

    int _row;
    int _column;
};

// The table's own interface: the view's widget interface joined with the table interface, making
// cells and titles on request and keeping their registrations.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TableAccessible(MyTableBase *table) : QAccessibleWidget(table, QAccessible::Table) { }
    // The registered parts point at this table, so they are deleted with its interface.
    ~TableAccessible() override { _forgetParts(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Qt's numbering for a table view, which the view's own focus events use: row by row, the titles' row first,
    // each row led by its (hidden) title; then the titles' own control when shown.
    int childCount() const override { return _slotCount() + (_titlesShown() ? 1 : 0); }

    // Indexes past the slots give the header widget, known slots give their registered part, and
    // others are built and registered. With 3 columns (a stride of 4), index 9 gives row 9 / 4 - 1
    // = 1 and column 9 % 4 - 1 = 0, a cell.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The header's own interface is not made here, so it is not kept in _parts.
        if (index == _slotCount())
            return QAccessible::queryAccessibleInterface(_table()->horizontalHeader());
        if (const auto known = _parts.constFind(index); known != _parts.constEnd())
            return QAccessible::accessibleInterface(*known);
        const int row = index / (columnCount() + 1) - 1;
        const int column = index % (columnCount() + 1) - 1;
        QAccessibleInterface *part = nullptr;
        if (row >= 0 && column >= 0)
            part = new CellAccessible(_table(), row, column);
        else
            part = new TitleAccessible(_table(), row, column);
        // Registration gives the part an id and passes its lifetime to QAccessible; the id kept
        // here lets _forgetParts delete it.
        _parts.insert(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    // The header is recognised by its widget, titles and cells by their type, mapped back through
    // _slot; parts of another table or no longer valid get -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() && child->object() == _table()->horizontalHeader())
            return _titlesShown() ? _slotCount() : -1;
        if (child->parent() != this || !child->isValid())
            return -1;
        if (const auto *title = dynamic_cast<const TitleAccessible *>(child))
            return _slot(title->row(), title->column());
        if (const auto *cell = dynamic_cast<const CellAccessible *>(child))
            return _slot(cell->rowIndex(), cell->columnIndex());
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint point(x, y);
        // A point over a data cell gives that cell; a point over the shown header row gives the
        // header widget's interface, the last child, not a single title.
        const QModelIndex index = _table()->indexAt(_table()->viewport()->mapFromGlobal(point));
        if (index.isValid())
            return cellAt(index.row(), index.column());
        const QHeaderView *titles = _table()->horizontalHeader();
        if (_titlesShown() && titles->rect().contains(titles->mapFromGlobal(point)))
            return child(childCount() - 1);
        return nullptr;
    }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // A place outside the table gives null instead of a slot in a neighbouring row.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child(_slot(row, column));
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Counted under the view's root index, as CellAccessible resolves its index.
    int columnCount() const override { return _table()->model()->columnCount(_table()->rootIndex()); }
    int rowCount() const override { return _table()->model()->rowCount(_table()->rootIndex()); }
    QString columnDescription(int column) const override
    {
        return _table()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }

    // Rows are not selected: the current one is marked and opened instead.
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // New rows, fewer rows, another order: the parts are made again as they are asked for.
    void modelChange(QAccessibleTableModelChangeEvent *) override { _forgetParts(); }

private:
    MyTableBase *_table() const { return static_cast<MyTableBase *>(widget()); }
    bool _titlesShown() const { return !_table()->horizontalHeader()->isHidden(); }
    // One extra row for the titles and one extra column for the rows' titles: 10 rows by 3 columns
    // take 11 × 4 = 44 slots, and the header widget is then child 44.
    int _slotCount() const { return (rowCount() + 1) * (columnCount() + 1); }
    // With 3 columns, cell (0, 0) is slot 5 and cell (1, 2) is slot 11.
    int _slot(int row, int column) const { return (row + 1) * (columnCount() + 1) + column + 1; }

    // Deleting through QAccessible also drops them from its registry, so old parts are not handed
    // out again.
    void _forgetParts() const
    {
        for (const QAccessible::Id id : std::as_const(_parts))
            QAccessible::deleteAccessibleInterface(id);
        _parts.clear();
    }

    // Slot number to the id of each part made so far; mutable because the const child() fills it.
    mutable QHash<int, QAccessible::Id> _parts;
};

} // namespace

// MyTableBase installs this factory; it answers for MyTableBase and its subclasses through
// qobject_cast, and gives null for any other object, leaving it to other interfaces.
QAccessibleInterface *myTableAccessible(const QString &, QObject *object)
{
    if (auto *table = qobject_cast<MyTableBase *>(object))
        return new TableAccessible(table);
    return nullptr;
}
