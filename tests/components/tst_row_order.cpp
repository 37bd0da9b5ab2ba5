/*
 * Checks sortedRowOrder, which takes a row count, a function giving each row's SortValue and a
 * direction, and returns the row indexes in display order. Table-driven cases cover numbers,
 * absent values, French collation, ties and an empty table. A large case checks that one hundred
 * thousand distinct texts come out as a full permutation in strict French order.
 */
#include "components/table/row_order.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(SortValue)

namespace {

// An absent value: a SortValue holding std::monostate.
SortValue none()
{
    return std::monostate{};
}

} // namespace

// The order a sorted table shows its rows in.
class TestRowOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void order_data();
    void order();
    void aHundredThousandDistinctTextsInOrder();
};

// clang-format off
void TestRowOrder::order_data()
{
    QTest::addColumn<QList<SortValue>>("values");
    QTest::addColumn<QList<int>>("ascending");
    QTest::addColumn<QList<int>>("descending");
    // Ascending reads -3 (row 3), 9.5, 10, 100 and then the absent row 1. Descending puts 100
    // first but still ends with row 1. Compared as text, "10" would come before "9.5".
    QTest::newRow("numbers as numbers, absent last both ways")
        << QList<SortValue>{9.5, none(), 10.0, -3.0, 100.0}
        << QList<int>{3, 0, 2, 4, 1} << QList<int>{4, 2, 0, 3, 1};
    QTest::newRow("French collation: accents and case do not push a word to the end")
        << QList<SortValue>{QString("zain"), QString("Éthio"), QString("eagle"), QString("MTN"), QString("Ethio")}
        << QList<int>{2, 4, 1, 3, 0} << QList<int>{0, 3, 1, 4, 2};
    // Ties keep row order in both directions, so descending is not the ascending result reversed:
    // the two MTN rows, 0 and 2, lead in that order.
    QTest::newRow("equal values keep the given order both ways")
        << QList<SortValue>{QString("MTN"), QString("AIR"), QString("MTN"), QString("AIR")}
        << QList<int>{1, 3, 0, 2} << QList<int>{0, 2, 1, 3};
    QTest::newRow("empty") << QList<SortValue>{} << QList<int>{} << QList<int>{};
}
// clang-format on

void TestRowOrder::order()
{
    QFETCH(QList<SortValue>, values);
    QFETCH(QList<int>, ascending);
    QFETCH(QList<int>, descending);
    const auto valueAt = [&values](int row) { return values.at(row); };
    QCOMPARE(sortedRowOrder(int(values.size()), valueAt, Qt::AscendingOrder), ascending);
    QCOMPARE(sortedRowOrder(int(values.size()), valueAt, Qt::DescendingOrder), descending);
}

// As many distinct texts as rows, the most the collation has to order: every neighbour in the result is
// in French order, and every row is there once. How fast is measured by bench/invoice_list.
void TestRowOrder::aHundredThousandDistinctTextsInOrder()
{
    constexpr int rows = 100000;
    QList<QString> texts;
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row)
        texts.append(QStringLiteral("Opérateur %1").arg((row * 7919) % rows));
    const QList<int> order = sortedRowOrder(
        rows, [&texts](int row) { return SortValue(texts.at(row)); }, Qt::AscendingOrder);
    QCOMPARE(order.size(), rows);
    QCOMPARE(texts.at(order.first()), QStringLiteral("Opérateur 0"));
    QCOMPARE(texts.at(order.last()), QStringLiteral("Opérateur 99999"));
    const QCollator french{QLocale(QLocale::French, QLocale::France)};
    QList<bool> seen(rows, false);
    for (int position = 0; position < rows; ++position) {
        const int row = order.at(position);
        QVERIFY2(row >= 0 && row < rows && !seen.at(row), qPrintable(QString::number(row)));
        seen[row] = true;
        // Strict < against the collator means each step goes forward in French order and no two
        // neighbours compare equal.
        if (position > 0)
            QVERIFY2(french.compare(texts.at(order.at(position - 1)), texts.at(row)) < 0,
                     qPrintable(texts.at(order.at(position - 1)) + QStringLiteral(" before ") + texts.at(row)));
    }
}

QTEST_MAIN(TestRowOrder)
#include "tst_row_order.moc"
