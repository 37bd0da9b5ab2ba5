#include "components/table/row_order.h"

#include <QElapsedTimer>
#include <QTest>

Q_DECLARE_METATYPE(SortValue)

namespace {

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
    void aHundredThousandRowsSortQuickly();
};

// clang-format off
void TestRowOrder::order_data()
{
    QTest::addColumn<QList<SortValue>>("values");
    QTest::addColumn<QList<int>>("ascending");
    QTest::addColumn<QList<int>>("descending");
    QTest::newRow("numbers as numbers, absent last both ways")
        << QList<SortValue>{9.5, none(), 10.0, -3.0, 100.0}
        << QList<int>{3, 0, 2, 4, 1} << QList<int>{4, 2, 0, 3, 1};
    QTest::newRow("French collation: accents and case do not push a word to the end")
        << QList<SortValue>{QString("zain"), QString("Éthio"), QString("eagle"), QString("MTN"), QString("Ethio")}
        << QList<int>{2, 4, 1, 3, 0} << QList<int>{0, 3, 1, 4, 2};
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

void TestRowOrder::aHundredThousandRowsSortQuickly()
{
    // As many distinct texts as rows: the worst case for the collation.
    constexpr int rows = 100000;
    QList<QString> texts;
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row)
        texts.append(QStringLiteral("Opérateur %1").arg((row * 7919) % rows));
    QElapsedTimer timer;
    timer.start();
    const QList<int> order = sortedRowOrder(
        rows, [&texts](int row) { return SortValue(texts.at(row)); }, Qt::AscendingOrder);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(order.size(), rows);
    QCOMPARE(texts.at(order.first()), QStringLiteral("Opérateur 0"));
    // Generous for a loaded or instrumented machine; a comparison per pair of rows would take minutes.
    QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    qInfo("100000 distinct texts sorted in %lld ms", elapsed);
}

QTEST_MAIN(TestRowOrder)
#include "tst_row_order.moc"
