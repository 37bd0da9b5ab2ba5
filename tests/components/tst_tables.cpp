/*
 * Widget tests of MyTable, its base MyTableBase, MyGrid and StatusTextWidget. They cover header
 * and row heights, fixed and flexible column widths, cell padding, taps from mouse and keyboard,
 * replacing rows from inside a tap, scrolling through many rows, the two-column grid and the badge
 * pill. Rows are built from plain texts with textRow. Most tests show the widget and wait for it
 * to be exposed before reading geometry or pixels, and some save a screenshot of the final state.
 */
#include "components/table/my_grid.h"
#include "components/table/my_table.h"
#include "components/table/status_text_widget.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

namespace {

// One plain text cell per string; the row reacts to taps only when onTap is given.
MyTableRow textRow(const QStringList &texts, std::function<void()> onTap = {})
{
    MyTableRow row;
    for (const QString &text : texts)
        row.children.append(MyTableCell{text});
    row.onTap = std::move(onTap);
    return row;
}

// Gives the header its own 36 px height, so tests can tell it apart from the table's row height.
MyTableRow headerRow()
{
    MyTableRow header = textRow({"Numéro", "Opérateur", "Montant"});
    header.height = 36;
    return header;
}

// The first and last columns of `image` holding a pixel unlike `background`, on line `y`.
QPair<int, int> inkSpan(const QImage &image, int y, QRgb background)
{
    // Both stay -1 when every pixel on the line matches the background.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != background) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The centre of a cell in viewport coordinates, which is where mouse events are sent.
QPoint centreOfCell(const MyTableBase &table, int row, int column)
{
    return table.visualRect(table.model()->index(row, column)).center();
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerShownWithoutRows();
    void rowHeights();
    void columnWidthsFixedAndFlexible();
    void singleCellRowIsPaddedOnBothSides();
    void wholeRowTapsOnceFromAnyCell();
    void keyboardTapsTheCurrentRow();
    void tapMayReplaceTheRows();
    void manyRowsScrollToTheEnd();

    void gridLaysCellsOutRowByRow_data();
    void gridLaysCellsOutRowByRow();
    void badgeSizeAndTint();
};

void TestTables::headerShownWithoutRows()
{
    MyTable table;
    table.setHeaderRow(headerRow());
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    QVERIFY(table.horizontalHeader()->isVisible());
    QCOMPARE(table.horizontalHeader()->height(), 36);
    QCOMPARE(table.model()->rowCount(), 0);
    QCOMPARE(table.model()->columnCount(), 3);
    QCOMPARE(table.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Opérateur"));
    saveScreenshot(&table, "table_header_only");
}

void TestTables::rowHeights()
{
    MyTable table;
    MyTableRow header = headerRow();
    header.height.reset();
    table.setHeaderRow(header);
    MyTableRow tall = textRow({"b", "b", "b"});
    tall.height = 60;
    table.setRows({textRow({"a", "a", "a"}), tall, textRow({"c", "c", "c"})});
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    // Rows without a height of their own get the table's default of 46 px; the row set to 60 keeps
    // 60.
    QCOMPARE(table.rowHeight(0), 46);
    QCOMPARE(table.rowHeight(1), 60);
    QCOMPARE(table.rowHeight(2), 46);
    // A header without height of its own takes the table's row height, and follows it.
    QCOMPARE(table.horizontalHeader()->height(), 46);
    // Changing the table's row height moves only the rows without their own height, from 46 to 40;
    // the 60 px row is unchanged.
    table.setRowHeight(40);
    QCOMPARE(table.rowHeight(0), 40);
    QCOMPARE(table.rowHeight(1), 60);
    QTRY_COMPARE(table.horizontalHeader()->height(), 40);

    // A header with its own 36 px height no longer follows the table.
    table.setHeaderRow(headerRow());
    QTRY_COMPARE(table.horizontalHeader()->height(), 36);
}

void TestTables::columnWidthsFixedAndFlexible()
{
    MyTable table;
    table.setHeaderRow(headerRow());
    // Column 0 gets 100 px and column 2 a flex factor of 2. Column 1 is not listed and takes a
    // share of 1, which shows as one third of the rest.
    table.setColumnWidths({{0, TableColumnWidth::fixed(100)}, {2, TableColumnWidth::flex(2)}});
    table.setRows({textRow({"1", "Alpha", "10.0"})});
    table.resize(700, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    const int width = table.viewport()->width();
    QCOMPARE(table.columnWidth(0), 100);
    // For example, with a 690 px viewport the rest is 590, column 1 gets 590 / 3 = 196, and the
    // three columns must still add up to exactly 690 so no rounding gap is left.
    QCOMPARE(table.columnWidth(1), (width - 100) / 3);
    QCOMPARE(table.columnWidth(0) + table.columnWidth(1) + table.columnWidth(2), width);

    // In a narrower window the fixed column keeps its 100 px and only the flexible ones shrink.
    table.resize(400, 300);
    QTRY_COMPARE(table.columnWidth(0) + table.columnWidth(1) + table.columnWidth(2), table.viewport()->width());
    QCOMPARE(table.columnWidth(0), 100);
}

void TestTables::singleCellRowIsPaddedOnBothSides()
{
    // contentRect takes the cell rect, its column and the column count, and pads 8 px only at the
    // table's outer edges. A single column loses 8 px on each side, 200 to 184; the first of three
    // loses only its left 8, the last only its right 8, and a middle one none.
    QCOMPARE(MyTableRowComponent::contentRect(QRect(0, 0, 200, 46), 0, 1), QRect(8, 0, 184, 46));
    QCOMPARE(MyTableRowComponent::contentRect(QRect(0, 0, 200, 46), 0, 3), QRect(8, 0, 192, 46));
    QCOMPARE(MyTableRowComponent::contentRect(QRect(200, 0, 200, 46), 1, 3), QRect(200, 0, 200, 46));
    QCOMPARE(MyTableRowComponent::contentRect(QRect(400, 0, 200, 46), 2, 3), QRect(400, 0, 192, 46));

    // Painted: a badge pushed to either side stops 8 pixels short of the table's edges.
    for (const Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        MyTableBase table;
        table.setCellAlignment(side | Qt::AlignVCenter);
        table.setRows({MyTableRow{{}, {MyTableCell::badge("call", Qt::blue)}, {}, QBrush(Qt::white)}});
        table.resize(300, 100);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The viewport is grabbed as an image so the test can find where the badge's pixels start
        // and end.
        const QImage image = table.viewport()->grab().toImage();
        // The row's own background, whatever state layer it carries.
        const auto [first, last] = inkSpan(image, 23, image.pixel(1, 23));
        const int width = table.viewport()->width();
        // A one-pixel margin allows for antialiasing: with 8 px of padding the first ink is at x =
        // 8 and the last at width - 9.
        if (side == Qt::AlignLeft)
            QVERIFY2(first >= 8 && first <= 9, qPrintable(QString::number(first)));
        else
            QVERIFY2(last <= width - 9 && last >= width - 10, qPrintable(QString::number(last)));
    }
}

void TestTables::wholeRowTapsOnceFromAnyCell()
{
    QList<int> taps;
    MyTable table;
    table.setHeaderRow(headerRow());
    table.setRows({textRow({"1", "A", "1.0"}, [&] { taps.append(0); }),
                   textRow({"2", "B", "2.0"}, [&] { taps.append(1); }), textRow({"3", "C", "3.0"})});
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    // Each of the three cells in row 1 taps that row once: three clicks give three taps of 1.
    for (int column = 0; column < 3; ++column)
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centreOfCell(table, 1, column));
    QCOMPARE(taps, QList<int>({1, 1, 1}));

    // The padding strip at the row's edge belongs to the row too.
    const QRect first = table.visualRect(table.model()->index(0, 0));
    // Two pixels in from the cell's left edge falls inside the first column's 8 px padding.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(first.left() + 2, first.center().y()));
    QCOMPARE(taps, QList<int>({1, 1, 1, 0}));

    // A row without action, the header, and a press dragged onto another row do nothing.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centreOfCell(table, 2, 1));
    // y = 18 is half of the 36 px header height.
    QTest::mouseClick(table.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 18));
    // Pressing on row 0 and releasing on row 1 is not a click on either row.
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, centreOfCell(table, 0, 1));
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, centreOfCell(table, 1, 1));
    QCOMPARE(taps, QList<int>({1, 1, 1, 0}));
    saveScreenshot(&table, "table_rows");
}

void TestTables::keyboardTapsTheCurrentRow()
{
    QList<int> taps;
    MyTable table;
    table.setObjectName("factures");
    table.setHeaderRow(headerRow());
    table.setRows(
        {textRow({"1", "A", "1.0"}, [&] { taps.append(0); }), textRow({"2", "B", "2.0"}, [&] { taps.append(1); })});
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setFocus();
    QTRY_VERIFY(table.hasFocus());

    // The current index starts on row 0, so Return taps row 0 with no move. Down then makes row 1
    // current, and Space and keypad Enter each tap it, giving {0, 1, 1}.
    QCOMPARE(table.currentIndex().row(), 0);
    QTest::keyClick(&table, Qt::Key_Return);
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Space);
    QTest::keyClick(&table, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(taps, QList<int>({0, 1, 1}));
    // Tab leaves the table instead of walking its cells.
    QVERIFY(!table.tabKeyNavigation());
}

void TestTables::tapMayReplaceTheRows()
{
    MyTable table;
    int taps = 0;
    table.setHeaderRow(headerRow());
    // The tap handler replaces the table's rows while it is itself running as one of them. The
    // click must count once and leave the new row shown.
    table.setRows({textRow({"1", "A", "1.0"}, [&] {
        ++taps;
        table.setRows({textRow({"9", "Z", "9.0"})});
    })});
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centreOfCell(table, 0, 1));
    QCOMPARE(taps, 1);
    QCOMPARE(table.model()->index(0, 1).data().toString(), QStringLiteral("Z"));
}

void TestTables::manyRowsScrollToTheEnd()
{
    constexpr int count = 100'000;
    QList<MyTableRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(
            textRow({QString::number(i), QStringLiteral("Opérateur %1").arg(i), QStringLiteral("%1.0").arg(i)}));
    MyTable table;
    table.setHeaderRow(headerRow());
    table.setRows(std::move(rows));
    table.resize(600, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    table.scrollToBottom();
    QTRY_COMPARE(table.rowAt(table.viewport()->height() - 1), count - 1);
    // All 100000 rows take the default 46 px, so the scroll range is 4,600,000 px less the
    // viewport height.
    QCOMPARE(table.verticalScrollBar()->maximum(), count * 46 - table.viewport()->height());
    saveScreenshot(&table, "table_last_rows");
}

void TestTables::gridLaysCellsOutRowByRow_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("rows");
    // Two columns: 11 cells make ceil(11 / 2) = 6 rows, 10 make 5, one makes 1 and none makes 0.
    QTest::newRow("odd") << 11 << 6;
    QTest::newRow("even") << 10 << 5;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("none") << 0 << 0;
}

void TestTables::gridLaysCellsOutRowByRow()
{
    QFETCH(int, cells);
    QFETCH(int, rows);
    QList<QWidget *> children;
    // Long texts check that a cell's width is set by the grid and not by its text.
    for (int i = 0; i < cells; ++i)
        children.append(new QLabel(QStringLiteral("Cellule numéro %1, un texte assez long").arg(i)));
    MyGrid grid(2, children);
    grid.resize(400, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QCOMPARE(grid.rowCount(), rows);
    if (cells == 0) {
        QCOMPARE(grid.sizeHint().height(), 0);
        return;
    }
    for (int i = 0; i < cells; ++i) {
        QWidget *cell = children.at(i);
        // With an odd count the last cell is alone on its row and spans both columns, 400 px.
        // Every other cell is 200 px wide, with even indexes at x = 0 and odd ones at x = 200.
        const bool alone = i == cells - 1 && cells % 2 == 1;
        QCOMPARE(cell->width(), alone ? 400 : 200);
        QCOMPARE(cell->x(), i % 2 == 0 ? 0 : 200);
        // Each cell lies below the cell two before it, which is on the row above.
        if (i >= 2)
            QVERIFY(cell->y() > children.at(i - 2)->y());
    }
    saveScreenshot(&grid, QStringLiteral("grid_%1").arg(cells));
}

void TestTables::badgeSizeAndTint()
{
    StatusTextWidget badge("sms", QColor(0xFF2196F3));
    badge.setFont(QFont("DejaVu Sans"));
    // "sms" in DejaVu Sans at 12 px, demi-bold (drawn with the Bold face), is 26.8 px wide and 14 px high;
    // the pill adds 10 px on each side and 3 px above and below.
    QCOMPARE(badge.sizeHint(), QSize(27 + 20, 14 + 6));
    // badgeFont derives the badge's own 12 px demi-bold font from the widget's font.
    QCOMPARE(StatusTextWidget::badgeFont(badge.font()).pixelSize(), 12);
    QCOMPARE(StatusTextWidget::badgeFont(badge.font()).weight(), QFont::DemiBold);
    QCOMPARE(badge.accessibleName(), QStringLiteral("sms"));

    badge.resize(badge.sizeHint());
    // Rendering onto a white ARGB image lets the test read the tint as it is blended over white.
    QImage image(badge.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    badge.render(&image, {}, {}, QWidget::DrawChildren);
    // Inside the left padding, on the middle line: 25 % of the colour over white.
    const QColor tint = image.pixelColor(5, image.height() / 2);
    // Each channel of 25 % over white is 255 - (255 - c) / 4. Red 0x21 gives 255 - 222 / 4 = 200
    // and blue 0xF3 gives 255 - 12 / 4 = 252, each within 2.
    QVERIFY2(qAbs(tint.red() - (255 - (255 - 0x21) / 4)) <= 2, qPrintable(tint.name()));
    QVERIFY2(qAbs(tint.blue() - (255 - (255 - 0xF3) / 4)) <= 2, qPrintable(tint.name()));
    // The corners stay clear: the ends are round.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
