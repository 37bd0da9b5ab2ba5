#include "components/table/my_table.h"
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Four invoices whose amounts sort to another order than the backend's, one of them without amount.
const InvoiceJson alpha{.id = "a", .numero = "1", .origine = "ALPHA", .montant = 200};
const InvoiceJson bravo{.id = "b", .numero = "2", .origine = "BRAVO", .montant = {}};
const InvoiceJson charlie{.id = "c", .numero = "3", .origine = "CHARLIE", .montant = 50};
const InvoiceJson delta{.id = "d", .numero = "4", .origine = "DELTA", .montant = 1000};

} // namespace

// The invoice list's table in daily use: sorted by a click on a column title, walked with the keyboard,
// read by assistive technology.
class TestInvoiceListTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void sortByAmountUpDownAndBack();
    void sortedRowsOpenTheirInvoiceAndDownloadAll();
    void keyboardFromTabToAnOpenedInvoice();
    void sortFromTheKeyboardAsAScreenReaderHearsIt();

private:
    MyTable *table() const { return _screens->page()->findChild<MyTable *>(QStringLiteral("invoiceTable")); }
    QStringList origins() const;
    void clickTitle(int column) const;
    void waitForInvoiceShown();
    size_t listLoads() const;

    std::unique_ptr<ScreenTest> _screens;
};

void TestInvoiceListTable::init()
{
    _screens = std::make_unique<ScreenTest>();
    _screens->server().reply("GET", "/api/v1/factures", 200, invoiceList({alpha, bravo, charlie, delta}));
    _screens->open("facturations");
    QTRY_VERIFY(_screens->page() && findByAccessibleName<QPushButton>(_screens->page(), "Telecharger les factures"));
}

void TestInvoiceListTable::cleanup()
{
    _screens.reset();
}

QStringList TestInvoiceListTable::origins() const
{
    QStringList shown;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        shown.append(table()->model()->index(row, 0).data().toString());
    return shown;
}

void TestInvoiceListTable::clickTitle(int column) const
{
    QHeaderView *header = table()->horizontalHeader();
    const QPoint inTitle(header->sectionViewportPosition(column) + 12, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, inTitle);
}

size_t TestInvoiceListTable::listLoads() const
{
    size_t loads = 0;
    for (const RecordedRequest &request : _screens->server().requests())
        loads += request.path == "/api/v1/factures";
    return loads;
}

void TestInvoiceListTable::sortByAmountUpDownAndBack()
{
    const QStringList backendOrder{"ALPHA", "BRAVO", "CHARLIE", "DELTA"};
    QCOMPARE(origins(), backendOrder);
    const int montant = 7;
    QCOMPARE(table()->model()->headerData(montant, Qt::Horizontal).toString(), QStringLiteral("Montant"));

    clickTitle(montant);
    QCOMPARE(origins(), QStringList({"CHARLIE", "ALPHA", "DELTA", "BRAVO"})); // N/A last
    QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), montant);
    QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(table()->model()->index(0, montant).data().toString(), QStringLiteral("50.0"));
    saveScreenshot(_screens->outer(), "invoice_list_sorted_by_amount");

    clickTitle(montant);
    QCOMPARE(origins(), QStringList({"DELTA", "ALPHA", "CHARLIE", "BRAVO"})); // N/A still last
    QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    clickTitle(montant);
    QCOMPARE(origins(), backendOrder);
    QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), -1);

    // A sort survives a reload, which brings the list anew.
    clickTitle(0);
    clickTitle(0);
    QCOMPARE(origins(), QStringList({"DELTA", "CHARLIE", "BRAVO", "ALPHA"}));
    QTest::mouseClick(findByAccessibleName<QToolButton>(_screens->page(), "Actualiser"), Qt::LeftButton);
    QTRY_COMPARE(listLoads(), size_t(2));
    QTRY_VERIFY(table() && table()->isVisible());
    QCOMPARE(origins(), QStringList({"DELTA", "CHARLIE", "BRAVO", "ALPHA"}));
    QCOMPARE(listLoads(), size_t(2)); // sorting itself asked the backend for nothing
}

// The column titles are a Tab stop of their own: the arrows choose a column, Space or Enter sorts by it, and the
// control is named after the column and its sort. Entering it, a screen reader also hears the summary line.
void TestInvoiceListTable::sortFromTheKeyboardAsAScreenReaderHearsIt()
{
    _screens->outer()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_screens->outer()));
    QHeaderView *titles = table()->horizontalHeader();
    findByAccessibleName<QPushButton>(_screens->page(), "Synthèse")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(titles->hasFocus());
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(titles);
    QCOMPARE(heard->role(), QAccessible::ColumnHeader);
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Origine"));
    const QString summary = QStringLiteral("4 factures, dont 1 sans montant · Total : 1250.0 EUR");
    QCOMPARE(heard->text(QAccessible::Description), summary);
    QCOMPARE(QAccessible::queryAccessibleInterface(table())->text(QAccessible::Description), summary);

    const QList<QPair<Qt::Key, QString>> steps = {
        {Qt::Key_Left, "Origine"},
        {Qt::Key_Right, "Destination"},
        {Qt::Key_End, "Montant"},
        {Qt::Key_Space, "Montant, tri croissant"},
        {Qt::Key_Return, "Montant, tri décroissant"},
        {Qt::Key_Enter, "Montant"},
        {Qt::Key_Home, "Origine"},
        {Qt::Key_Space, "Origine, tri croissant"},
    };
    const QList<QStringList> orders = {
        {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, {"ALPHA", "BRAVO", "CHARLIE", "DELTA"},
        {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, {"CHARLIE", "ALPHA", "DELTA", "BRAVO"},
        {"DELTA", "ALPHA", "CHARLIE", "BRAVO"}, {"ALPHA", "BRAVO", "CHARLIE", "DELTA"},
        {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}, {"ALPHA", "BRAVO", "CHARLIE", "DELTA"},
    };
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QTest::keyClick(titles, steps.at(i).first);
        QCOMPARE(heard->text(QAccessible::Name), steps.at(i).second);
        QCOMPARE(origins(), orders.at(i));
    }
    QCOMPARE(titles->sortIndicatorSection(), 0);
    // The pointer and the keyboard sort alike: a click on the sorted title reverses it.
    clickTitle(0);
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Origine, tri décroissant"));
    QCOMPARE(origins(), QStringList({"DELTA", "CHARLIE", "BRAVO", "ALPHA"}));
}

void TestInvoiceListTable::sortedRowsOpenTheirInvoiceAndDownloadAll()
{
    clickTitle(7);
    QCOMPARE(origins().first(), QStringLiteral("CHARLIE"));

    QTemporaryDir folder;
    _screens->dialogs().choose(folder.path());
    QTest::mouseClick(findByAccessibleName<QPushButton>(_screens->page(), "Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(_screens->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_screens->outer()->depth(), 1);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);

    _screens->server().reply("GET", "/api/v1/facture/c", 200, charlie.json());
    MyTable *list = table();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 2)).center());
    QTRY_COMPARE(_screens->inner()->routeNames(), QStringList({"facturations", "facturation"}));
    QTRY_VERIFY(_screens->server().lastRequest().path == "/api/v1/facture/c");
    waitForInvoiceShown();
}

// The invoice page on top has loaded its invoice: its information grid is built.
void TestInvoiceListTable::waitForInvoiceShown()
{
    QTRY_VERIFY(_screens->page() && _screens->page()->findChild<QWidget *>(QStringLiteral("informationGrid")));
}

void TestInvoiceListTable::keyboardFromTabToAnOpenedInvoice()
{
    // Tab from the last control of the search row, the "Synthèse" toggle, lands on the column titles, then on
    // the list's first row.
    _screens->outer()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_screens->outer()));
    auto *synthesis = findByAccessibleName<QPushButton>(_screens->page(), "Synthèse");
    synthesis->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(synthesis, Qt::Key_Tab);
    MyTable *list = table();
    QTRY_VERIFY(list->horizontalHeader()->hasFocus());
    QTest::keyClick(list->horizontalHeader(), Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 0);

    const auto current = [list] { return list->currentIndex().row(); };
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(current(), 1);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(current(), 3);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(current(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    QCOMPARE(current(), 3); // four rows fit in one page
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(current(), 2);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));

    // Assistive technology reads the rows and their titles, and hears which row is current.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
    QVERIFY(accessible && accessible->tableInterface());
    QAccessibleTableInterface *grid = accessible->tableInterface();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 8);
    QAccessibleInterface *cell = grid->cellAt(2, 0);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("CHARLIE"));
    QVERIFY(cell->state().focused);
    QVERIFY(!grid->cellAt(1, 0)->state().focused);
    QAccessibleTableCellInterface *tableCell = cell->tableCellInterface();
    QCOMPARE(tableCell->rowIndex(), 2);
    QAccessibleInterface *header = tableCell->columnHeaderCells().first();
    const QString headerName = header->text(QAccessible::Name);
    // The title is the table's own child, as the cells are: found by walking the tree too.
    QCOMPARE(accessible->child(accessible->indexOfChild(header)), header);
    QCOMPARE(headerName, QStringLiteral("Origine"));
    QCOMPARE(grid->cellAt(2, 7)->text(QAccessible::Name), QStringLiteral("50.0"));

    // Enter opens the current row's invoice; back on the list, Space opens it too.
    _screens->server().reply("GET", "/api/v1/facture/c", 200, charlie.json());
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(_screens->inner()->routeNames(), QStringList({"facturations", "facturation"}));
    QTRY_VERIFY(_screens->server().lastRequest().path == "/api/v1/facture/c");
    waitForInvoiceShown(); // its load done, so no reply is left pending when the page goes
    _screens->inner()->maybePop();
    QTRY_COMPARE(_screens->inner()->routeNames(), QStringList{"facturations"});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    _screens->server().reply("GET", "/api/v1/facture/b", 200, bravo.json());
    QTest::keyClick(list, Qt::Key_Space);
    QTRY_VERIFY(_screens->server().lastRequest().path == "/api/v1/facture/b");
    waitForInvoiceShown();
}

QTEST_MAIN(TestInvoiceListTable)
#include "tst_invoice_list_table.moc"
