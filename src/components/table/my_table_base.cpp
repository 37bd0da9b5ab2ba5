/*
 * Builds MyTableBase on QTableView with its own MyTableModel and a delegate that hands each cell
 * back to the table, which paints it from the row's description under a state-layer overlay.
 * Hover, press, focus and the current row choose that overlay; a press and release on the same row
 * calls the row's tap, as do Return, Enter and Space on the current row. Column widths and row
 * heights are pushed into the two header views and applied again after each model reset, and the
 * widths again on each viewport resize. The accessibility factory is installed on the first
 * construction, and current-item changes are reported by the table itself.
 */
#include "components/table/my_table_base.h"

#include "components/focus_reannouncement.h"
#include "components/table/my_table_accessible.h"
#include "components/table/my_table_model.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// Paints data cells from their row descriptions instead of the model's display texts.
class MyTableDelegate : public QStyledItemDelegate
{
public:
    explicit MyTableDelegate(MyTableBase *table) : QStyledItemDelegate(table), _table(table) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the option's rect is used: hover, press and focus come from the table's own state
        // in _overlay.
        _table->_paintDataCell(painter, option.rect, index);
    }

private:
    MyTableBase *_table;
};

namespace {

// Material state layers over a tappable row.
constexpr qreal hoverOpacity = 0.08;
// Pressed also marks the focused current row (see _overlay).
constexpr qreal pressedOpacity = 0.12;

} // namespace

MyTableBase::MyTableBase(QWidget *parent) : QTableView(parent), _model(new MyTableModel(this))
{
    // Installed before the first table exists, so that it is asked for that table's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&myTableAccessible);
        return true;
    }();
    // The function-local static runs its lambda once, on the first construction; Q_UNUSED only
    // silences the warning for the flag.
    Q_UNUSED(factoryInstalled)
    setModel(_model);
    setItemDelegate(new MyTableDelegate(this));
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    // With NoSelection nothing is ever selected; only the current index moves through the rows.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::NoSelection); // the current row is marked by a state layer instead
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking its cells; the rows are walked with the arrows.
    setTabKeyNavigation(false);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);

    // A plain table shows neither column titles nor row numbers.
    verticalHeader()->hide();
    // A minimum of 1 lets row heights below the style's minimum section size apply.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(_rowHeight);
    horizontalHeader()->hide();
    // Zero lets a flexible column shrink to nothing when fixed columns take the whole width.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The views reset their sections on a model reset; sizes are applied again afterwards.
    connect(_model, &QAbstractItemModel::modelReset, this, &MyTableBase::_applyColumnWidths);
    connect(_model, &QAbstractItemModel::modelReset, this, &MyTableBase::_applyRowHeights);
}

void MyTableBase::setRows(QList<MyTableRow> rows)
{
    // Hover and press are shown positions that the new rows make meaningless, so they are cleared
    // before the model resets.
    _hoveredRow = -1;
    _pressedRow = -1;
    _model->setRows(std::move(rows));
}

void MyTableBase::setRows(int count, std::function<MyTableRow(int)> rowAt)
{
    _hoveredRow = -1;
    _pressedRow = -1;
    _model->setRows(count, std::move(rowAt));
}

void MyTableBase::setRowFilter(std::optional<QList<int>> givenRows)
{
    _hoveredRow = -1;
    _pressedRow = -1;
    _model->setRowFilter(std::move(givenRows));
}

MyTableRow MyTableBase::row(int index) const
{
    return _model->row(index);
}

int MyTableBase::sourceRow(int index) const
{
    return _model->sourceRow(index);
}

void MyTableBase::setSortValues(std::function<SortValue(int sourceRow, int column)> valueAt)
{
    _model->setSortValues(std::move(valueAt));
    QHeaderView *header = horizontalHeader();
    header->setSortIndicatorClearable(true); // the third click restores the given order
    // Section -1 shows no arrow, so no column is sorted at first.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsClickable(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setFocusPolicy(Qt::TabFocus); // a shown header row is where the keyboard sorts
    // Enabling sorting makes the view sort by the header's current indicator; with section -1 the
    // model clears its order.
    setSortingEnabled(true);
}

void MyTableBase::setRowHeight(int height)
{
    _rowHeight = height;
    // Heights are applied to each shown row before the geometry update below.
    _applyRowHeights();
    updateGeometries(); // a header row without its own height follows
}

void MyTableBase::setCellAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    viewport()->update();
}

void MyTableBase::setColumnWidths(QMap<int, TableColumnWidth> widths, TableColumnWidth defaultWidth)
{
    _columnWidths = std::move(widths);
    _defaultColumnWidth = defaultWidth;
    _applyColumnWidths();
}

void MyTableBase::setBorder(const TableBorder &border)
{
    _border = border;
    viewport()->update();
}

void MyTableBase::setRowTextStyle(const TextStyle &style)
{
    _rowTextStyle = style;
    viewport()->update();
}

void MyTableBase::setTrailingSpace(int height)
{
    _trailingSpace = height;
    updateGeometries();
}

void MyTableBase::updateGeometries()
{
    // With trailing space the vertical range is replaced so the rows can scroll up until the space
    // shows: rows 460 high, 80 of space and a 400 viewport give a maximum of 140.
    QTableView::updateGeometries();
    if (_trailingSpace > 0) {
        const int rowsHeight = verticalHeader()->length();
        verticalScrollBar()->setRange(0, std::max(0, rowsHeight + _trailingSpace - viewport()->height()));
    }
}

QModelIndex MyTableBase::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last row, as in a list: the rows are what the keyboard walks.
    const int rows = _model->rowCount();
    // On an empty table the base behaviour is used; the column is kept, or 0 when there is no
    // current index.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && rows > 0)
        return _model->index(cursorAction == MoveHome ? 0 : rows - 1, std::max(0, currentIndex().column()));
    return QTableView::moveCursor(cursorAction, modifiers);
}

void MyTableBase::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // With a 400 viewport and 80 of space, a row from 330 to 375 hides 376 - 320 = 56 and the view
    // scrolls down by 56; a row that would then leave the top (top - hidden < 0) stays where the
    // base put it.
    QTableView::scrollTo(index, hint);
    // A row brought into view at the bottom goes above the trailing space, where buttons float.
    if (_trailingSpace <= 0 || !index.isValid())
        return;
    const QRect rect = visualRect(index);
    const int hidden = rect.bottom() + 1 - (viewport()->height() - _trailingSpace);
    if (hidden > 0 && rect.top() - hidden >= 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + hidden);
}

MyTableRowStyle MyTableBase::rowStyle(const TextStyle &textStyle) const
{
    // Joins a text style with the table's alignment, font, text colour and border; data cells pass
    // the row text style.
    return MyTableRowStyle{textStyle, _alignment, font(), palette().color(QPalette::Text), _border};
}

void MyTableBase::_paintDataCell(QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const int row = index.row();
    const MyTableRowStyle style = rowStyle(_rowTextStyle);
    // The first data row carries the table's top line only when no header row is above it; the
    // last one always carries the bottom line.
    const MyTableRowPosition position{!hasHeaderRow() && row == 0, row == _model->rowCount() - 1};
    const MyTableRow shown = _model->row(row);
    // A component is built for each painted cell; only the cells in view get here.
    MyTableRowComponent(shown, style)
        .paintCell(painter, cell, index.column(), _model->columnCount(), position, _overlay(row));
}

QColor MyTableBase::_overlay(int row) const
{
    qreal opacity = 0;
    if (hasFocus() && currentIndex().row() == row)
        opacity = pressedOpacity;
    // Hover and press only show on rows with a tap action.
    if (_model->row(row).onTap) {
        if (row == _pressedRow)
            opacity = pressedOpacity;
        else if (row == _hoveredRow)
            opacity = std::max(opacity, hoverOpacity);
    }
    QColor overlay = palette().color(QPalette::Text);
    overlay.setAlphaF(opacity);
    return overlay;
}

// Fixed columns take their value; flexible ones share the rest of the viewport's width by their
// values, rounded down, the last flexible one taking the remainder. With a 500 viewport, a fixed
// 100 and flex values 1 and 2: 400 is shared, the first gets int(400 × 1 / 3) = 133, the last 400
// - 133 = 267.
void MyTableBase::_applyColumnWidths()
{
    const int columns = _model->columnCount();
    const auto widthOf = [this](int column) { return _columnWidths.value(column, _defaultColumnWidth); };
    qreal fixedTotal = 0;
    qreal flexTotal = 0;
    int lastFlex = -1;
    for (int column = 0; column < columns; ++column) {
        const TableColumnWidth width = widthOf(column);
        if (width.kind == TableColumnWidth::Kind::Fixed) {
            fixedTotal += width.value;
        } else {
            flexTotal += width.value;
            lastFlex = column;
        }
    }
    // When fixed columns are wider than the viewport, flexible columns get 0.
    const int flexSpace = std::max(0, viewport()->width() - qRound(fixedTotal));
    int flexGiven = 0;
    for (int column = 0; column < columns; ++column) {
        const TableColumnWidth width = widthOf(column);
        int size = 0;
        if (width.kind == TableColumnWidth::Kind::Fixed) {
            size = qRound(width.value);
        } else if (column == lastFlex) {
            size = flexSpace - flexGiven; // rounding leftovers go to the last flexible column
        } else {
            size = int(flexSpace * width.value / flexTotal);
            flexGiven += size;
        }
        horizontalHeader()->resizeSection(column, size);
    }
}

// Only rows given as a list can carry their own height; each shown row takes its given row's
// height through sourceRow, so heights follow the sort and the filter.
void MyTableBase::_applyRowHeights()
{
    QHeaderView *rowsHeader = verticalHeader();
    rowsHeader->setDefaultSectionSize(_rowHeight);
    const QList<MyTableRow> &rows = _model->rows(); // rows built on demand keep the default
    const int shown = rows.isEmpty() ? 0 : _model->rowCount();
    for (int row = 0; row < shown; ++row) {
        const int height = rows.at(_model->sourceRow(row)).height.value_or(_rowHeight);
        // After a reset every section has the default size, so only rows with their own height are
        // resized.
        if (rowsHeader->sectionSize(row) != height)
            rowsHeader->resizeSection(row, height);
    }
}

bool MyTableBase::viewportEvent(QEvent *event)
{
    // Flexible widths depend on the viewport's width, so they are shared again on each resize.
    if (event->type() == QEvent::Resize)
        _applyColumnWidths();
    else if (event->type() == QEvent::Leave)
        _setHoveredRow(-1);
    return QTableView::viewportEvent(event);
}

void MyTableBase::_setHoveredRow(int row)
{
    if (row == _hoveredRow)
        return;
    _hoveredRow = row;
    viewport()->update();
}

void MyTableBase::mouseMoveEvent(QMouseEvent *event)
{
    // rowAt gives -1 below the last row, which clears the hover.
    _setHoveredRow(rowAt(event->position().toPoint().y()));
    QTableView::mouseMoveEvent(event);
}

void MyTableBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Pressing below the rows records -1, which no release can match.
        _pressedRow = rowAt(event->position().toPoint().y());
        viewport()->update();
    }
    QTableView::mousePressEvent(event);
}

void MyTableBase::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first; the tap comes after it.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared on every left release, so the layer goes even when the release lands on another row,
    // which cancels the tap: pressed on row 3 and released on row 4 taps nothing.
    const int pressed = std::exchange(_pressedRow, -1);
    viewport()->update();
    const int released = rowAt(event->position().toPoint().y());
    if (pressed >= 0 && pressed == released)
        _model->row(released).tap();
}

void MyTableBase::keyPressEvent(QKeyEvent *event)
{
    const bool activates =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    const int row = currentIndex().row();
    // The keypad modifier is ignored so the keypad's Enter counts; with any other modifier the key
    // goes to the view.
    if (activates && row >= 0 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        _model->row(row).tap();
        return;
    }
    QTableView::keyPressEvent(event);
}

void MyTableBase::focusInEvent(QFocusEvent *event)
{
    // Keyboard users land on the first row.
    if (!currentIndex().isValid() && _model->rowCount() > 0)
        setCurrentIndex(_model->index(0, 0));
    QTableView::focusInEvent(event);
    // Repainted so the current row's focus layer appears.
    viewport()->update();
    // The row the user lands on (or comes back to from an invoice) is said with the table, not only once they move.
    announceCurrentItem(this);
}

void MyTableBase::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Not QTableView's: it tells the focused cell by its number in Qt's own table interface, and this table has its
    // own (my_table_accessible).
    QAbstractItemView::currentChanged(current, previous);
    reportCurrentItem(this);
}

void MyTableBase::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Repainted so the focus layer leaves the current row, as _overlay checks hasFocus.
    viewport()->update();
}
