/*
 * Checks the on-demand mode of MyTable, where setRows takes a row count and a function that builds
 * row i whenever the view needs it. A Builder functor records every index it is asked for and
 * every tap. From this the tests bound how many rows were built near the top and near the bottom
 * of one hundred thousand, and check that clicks and key presses reach the built rows' tap
 * handlers.
 */
#include "components/table/my_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTest>

// A table whose rows are built from their index when needed, as the invoice list shows a hundred
// thousand invoices without holding a row description for each.
class TestTableRowsOnDemand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyRowsInViewAreBuilt();
    void builtRowsTapAndTakeTheTableHeight();
};

namespace {

constexpr int count = 100'000;

MyTableRow header()
{
    MyTableRow row;
    row.height = 36;
    for (const char *title : {"Numéro", "Opérateur", "Montant"})
        row.children.append(MyTableCell{QString::fromUtf8(title)});
    return row;
}

// Builds row i, noting which rows were asked for.
struct Builder
{
    // Indexes built since the last clear, and the indexes of tapped rows in the order they were
    // tapped.
    QSet<int> built;
    QList<int> taps;

    MyTableRow operator()(int i)
    {
        built.insert(i);
        MyTableRow row;
        row.children = {MyTableCell{QString::number(i)}, MyTableCell{QStringLiteral("Opérateur %1").arg(i)},
                        MyTableCell{QStringLiteral("%1.0").arg(i)}};
        // The tap handler captures this, so the Builder must outlive the table. Each test declares
        // it before the table, so the table is destroyed first.
        row.onTap = [this, i] { taps.append(i); };
        return row;
    }
};

} // namespace

void TestTableRowsOnDemand::onlyRowsInViewAreBuilt()
{
    Builder builder;
    MyTable table;
    table.setHeaderRow(header());
    table.setRows(count, [&builder](int i) { return builder(i); });
    table.resize(600, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QTRY_VERIFY(builder.built.contains(0));
    // The rows that fit in the viewport, plus one for a row cut at the edge; no more may have been
    // built.
    const int inView = table.viewport()->height() / MyTableBase::defaultRowHeight + 1;
    QVERIFY2(builder.built.size() <= inView, qPrintable(QString::number(builder.built.size())));

    // Cleared so that only the rows built for the bottom of the list are counted.
    builder.built.clear();
    table.scrollToBottom();
    QTRY_COMPARE(table.rowAt(table.viewport()->height() - 1), count - 1);
    QTRY_VERIFY(builder.built.contains(count - 1));
    QVERIFY2(builder.built.size() <= inView, qPrintable(QString::number(builder.built.size())));
    for (int i : std::as_const(builder.built))
        QVERIFY2(i >= count - inView, qPrintable(QString::number(i)));
    // Every row has the default height, so the scroll range is the full content height less one
    // viewport.
    QCOMPARE(table.verticalScrollBar()->maximum(), count * MyTableBase::defaultRowHeight - table.viewport()->height());
    QCOMPARE(table.model()->index(count - 1, 1).data().toString(), QStringLiteral("Opérateur %1").arg(count - 1));
}

void TestTableRowsOnDemand::builtRowsTapAndTakeTheTableHeight()
{
    Builder builder;
    MyTable table;
    table.setHeaderRow(header());
    table.setRowHeight(40);
    table.setRows(3, [&builder](int i) { return builder(i); });
    table.resize(600, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    QCOMPARE(table.model()->columnCount(), 3);
    QCOMPARE(table.horizontalHeader()->height(), 36);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table.rowHeight(row), 40);

    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 1)).center());
    table.setFocus();
    QTRY_VERIFY(table.hasFocus());
    // The click on row 2 taps it and makes it current. Up moves to row 1 and Return taps that row,
    // giving {2, 1}.
    QTest::keyClick(&table, Qt::Key_Up); // from the clicked row
    QTest::keyClick(&table, Qt::Key_Return);
    QCOMPARE(builder.taps, QList<int>({2, 1}));

    // Back to listed rows: they are shown, not the built ones.
    table.setRows({MyTableRow{{}, {MyTableCell{QStringLiteral("listé")}}, {}, {}}});
    QCOMPARE(table.model()->rowCount(), 1);
    QCOMPARE(table.model()->index(0, 0).data().toString(), QStringLiteral("listé"));
}

QTEST_MAIN(TestTableRowsOnDemand)
#include "tst_table_rows_on_demand.moc"
