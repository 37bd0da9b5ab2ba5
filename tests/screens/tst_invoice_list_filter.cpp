/*
 * Tests the text filter on the facturations page against four invoices served in init. Each test
 * types into the filter and checks the remaining rows through the page's shownInvoices, the table
 * model, the summary label and the table's accessible description, and that the backend receives
 * no extra request. Other tests cover sorting, Ctrl+F, Escape and Tab, reloads that keep the typed
 * text, a polite announcement of the count, and the export and download buttons, which act only on
 * the rows the filter leaves.
 */
#include "components/feedback/polite_announcement.h"
#include "components/table/my_table.h"
#include "documents/generate_invoice_pdf.h"
#include "documents/invoice_file_name.h"
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/clock.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/facturations_interco_page.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Voix in March for 1000 XOF; destination and type come from InvoiceJson's defaults, which the
// "call vantelco" row relies on.
const InvoiceJson lagunePlus{.id = "f1",
                             .numero = "1",
                             .origine = "Lagune Télécom",
                             .service = "Voix",
                             .mois = "2024-03",
                             .montant = 1000,
                             .devise = "XOF"};
// The only invoice whose type is sms, so "call" leaves it out and "sms" picks it alone.
const InvoiceJson laguneSms{.id = "f2",
                            .numero = "2",
                            .origine = "Lagune Télécom",
                            .service = "SMS",
                            .mois = "2024-02",
                            .type = "sms",
                            .nombreCall = {},
                            .nombreSms = 900,
                            .montant = 500,
                            .devise = "XOF"};
// No currency given, so it takes the default, which the summaries show as EUR: 200.0 EUR.
const InvoiceJson orange{.id = "f3", .numero = "3", .origine = "ORANGE", .mois = "2024-03", .montant = 200};
// No amount, which accounts for the "dont 1 sans montant" in the summaries; its origin has no
// accents.
const InvoiceJson ethio{.id = "f4", .numero = "4", .origine = "Ethio Telecom", .mois = "2024-02", .montant = {}};
// Served only by the reload reply, with April, to show the kept filter applies to newly loaded
// rows.
const InvoiceJson lateLagune{
    .id = "f5", .numero = "5", .origine = "Lagune Télécom", .mois = "2024-04", .montant = 80, .devise = "XOF"};

} // namespace

// The filter above the invoice list: which rows each typed text leaves, how the page follows them (summary,
// empty view, buttons, sort, reloads, keyboard, screen reader), and the export and download of those rows.
class TestInvoiceListFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void typedWordsNarrowTheRows_data();
    void typedWordsNarrowTheRows();
    void noMatchSaysSoAndClears();
    void sortKeptWhileFiltering();
    void keyboardFindsAndClears();
    void filterKeptAcrossLoads_data();
    void filterKeptAcrossLoads();
    void countAnnouncedAsItChanges();
    void exportHoldsTheFilteredRows();
    void downloadWritesTheFilteredInvoices();

private:
    // Each helper looks its widget up again on every call instead of keeping a pointer, so a
    // reload that rebuilds the page is followed.
    FacturationsIntercoPage *page() const { return _screen->page<FacturationsIntercoPage>(); }
    MyTable *table() const { return page()->findChild<MyTable *>(QStringLiteral("invoiceTable")); }
    QLineEdit *filter() const { return findByAccessibleName<QLineEdit>(page(), QStringLiteral("Filtrer la liste")); }
    QString summary() const { return page()->findChild<QLabel *>(QStringLiteral("invoiceSummary"))->text(); }
    QPushButton *button(const QString &label) const { return findByAccessibleName<QPushButton>(page(), label); }
    void openWith(const std::string &list);
    void type(const QString &text);
    QStringList shownOrigins() const;

    std::unique_ptr<ScreenTest> _screen;
};

void TestInvoiceListFilter::init()
{
    _screen = std::make_unique<ScreenTest>();
    // Every test starts from these four invoices; filterKeptAcrossLoads swaps the reply later.
    openWith(invoiceList({lagunePlus, laguneSms, orange, ethio}));
}

void TestInvoiceListFilter::cleanup()
{
    _screen.reset();
}

void TestInvoiceListFilter::openWith(const std::string &list)
{
    _screen->server().reply("GET", "/api/v1/factures", 200, list, "application/json; charset=utf-8");
    _screen->open("facturations");
    QTRY_VERIFY(page() && filter());
    // Waiting for the table to be visible, not just for the filter, ensures the list reply has
    // been shown.
    QTRY_VERIFY(table()->isVisible());
}

void TestInvoiceListFilter::type(const QString &text)
{
    // Selecting everything first makes new text replace the old; an empty text is sent as one
    // Backspace over the selection, so clearing also goes through key events.
    filter()->setFocus(Qt::OtherFocusReason);
    filter()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(filter(), Qt::Key_Backspace);
    else
        QTest::keyClicks(filter(), text);
}

QStringList TestInvoiceListFilter::shownOrigins() const
{
    QStringList origins;
    // Origins in the order the page shows them, after filter and sort.
    for (const InvoiceModel &invoice : page()->shownInvoices())
        origins.append(invoice.origine);
    return origins;
}

// clang-format off
void TestInvoiceListFilter::typedWordsNarrowTheRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("origins");
    QTest::addColumn<QString>("line");
    // With no sort set, rows keep the served order.
    const QStringList all{"Lagune Télécom", "Lagune Télécom", "ORANGE", "Ethio Telecom"};
    QTest::newRow("empty: as without a filter") << "" << all
        << "4 factures, dont 1 sans montant · Total : 1500.0 XOF · 200.0 EUR";
    QTest::newRow("without accents finds accents") << "telecom"
        << QStringList{"Lagune Télécom", "Lagune Télécom", "Ethio Telecom"}
        << "3 factures sur 4, dont 1 sans montant · Total : 1500.0 XOF";
    QTest::newRow("accents and capitals find neither") << "TÉLÉCOM"
        << QStringList{"Lagune Télécom", "Lagune Télécom", "Ethio Telecom"}
        << "3 factures sur 4, dont 1 sans montant · Total : 1500.0 XOF";
    QTest::newRow("two words in two columns") << "lagune 2024-03" << QStringList{"Lagune Télécom"}
        << "1 facture sur 4 · Total : 1000.0 XOF";
    QTest::newRow("words in any order, spaces around") << "  sms   lagune " << QStringList{"Lagune Télécom"}
        << "1 facture sur 4 · Total : 500.0 XOF";
    // Both words match the default type and destination of lagunePlus, orange and ethio; laguneSms
    // is sms and drops out, so the total is 1000 XOF plus 200 EUR.
    QTest::newRow("type and destination") << "call vantelco"
        << QStringList{"Lagune Télécom", "ORANGE", "Ethio Telecom"}
        << "3 factures sur 4, dont 1 sans montant · Total : 1000.0 XOF · 200.0 EUR";
    QTest::newRow("a part of a word") << "ang" << QStringList{"ORANGE"} << "1 facture sur 4 · Total : 200.0 EUR";
    // Every word must match the same row, and no row has both origins.
    QTest::newRow("one word unmatched") << "lagune orange" << QStringList{} << "0 facture sur 4";
    // A word is matched within one column's value, never across the join of two.
    QTest::newRow("across two columns is no word") << "telecomvantelco" << QStringList{} << "0 facture sur 4";
}
// clang-format on

void TestInvoiceListFilter::typedWordsNarrowTheRows()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, origins);
    QFETCH(QString, line);
    type(typed);
    QCOMPARE(shownOrigins(), origins);
    QCOMPARE(table()->model()->rowCount(), origins.size());
    QTRY_COMPARE(summary(), line);
    // The table's accessible description carries the same line as the summary.
    QCOMPARE(QAccessible::queryAccessibleInterface(table())->text(QAccessible::Description), line);
    // The buttons act on the rows shown: without any, they are gone.
    QCOMPARE(bool(button("Exporter (Excel)")), !origins.isEmpty());
    QCOMPARE(bool(button("Telecharger les factures")), !origins.isEmpty());
    QVERIFY(_screen->screenSendsNothingMore()); // the filter asks the backend for nothing
}

void TestInvoiceListFilter::noMatchSaysSoAndClears()
{
    type(QStringLiteral("mtn"));
    // With no rows the table is hidden, and a view with the notification role takes its place.
    auto *view = page()->findChild<QWidget *>(QStringLiteral("noMatchView"));
    QVERIFY(view->isVisible());
    QVERIFY(!table()->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::Notification);
    QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
             QStringLiteral("Aucune facture ne correspond au filtre"));
    QTRY_COMPARE(summary(), QStringLiteral("0 facture sur 4"));
    saveScreenshot(_screen->outer(), "invoice_list_filter_no_match");

    // Clearing puts focus back in the filter and restores all four rows and the full summary.
    QTest::mouseClick(button("Effacer le filtre"), Qt::LeftButton);
    QCOMPARE(filter()->text(), QString());
    QVERIFY(filter()->hasFocus());
    QVERIFY(table()->isVisible());
    QCOMPARE(table()->model()->rowCount(), 4);
    QCOMPARE(summary(), QStringLiteral("4 factures, dont 1 sans montant · Total : 1500.0 XOF · 200.0 EUR"));
}

void TestInvoiceListFilter::sortKeptWhileFiltering()
{
    table()->sortByColumn(0, Qt::AscendingOrder); // by origin, in French order
    type(QStringLiteral("telecom"));
    QCOMPARE(shownOrigins(), QStringList({"Ethio Telecom", "Lagune Télécom", "Lagune Télécom"}));
    table()->sortByColumn(7, Qt::DescendingOrder); // by amount, the one without last
    QCOMPARE(shownOrigins(), QStringList({"Lagune Télécom", "Lagune Télécom", "Ethio Telecom"}));
    // Descending by amount, lagunePlus's 1000 comes before laguneSms's 500, with ethio, which has
    // no amount, last.
    QCOMPARE(page()->shownInvoices().at(0).montant, std::optional<double>(1000));
    saveScreenshot(_screen->outer(), "invoice_list_filtered");
    type(QString());
    QCOMPARE(shownOrigins(), QStringList({"Lagune Télécom", "Lagune Télécom", "ORANGE", "Ethio Telecom"}));
    // The sort outlives clearing the filter: the full list is by amount too, 1000, 500, 200, then
    // none.
    QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), 7);
}

void TestInvoiceListFilter::keyboardFindsAndClears()
{
    _screen->outer()->activateWindow();
    // Ctrl+F is sent as a key event, which needs the window active; the wait makes sure it is.
    QVERIFY(QTest::qWaitForWindowActive(_screen->outer()));
    table()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(filter()->hasFocus());
    QTest::keyClicks(filter(), QStringLiteral("orange"));
    // No QTRY here: the rows follow each keystroke, without Enter.
    QCOMPARE(table()->model()->rowCount(), 1);
    // Ctrl+F again selects what was typed, so that typing replaces it.
    table()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(filter()->hasFocus());
    QCOMPARE(filter()->selectedText(), QStringLiteral("orange"));
    // Escape clears the text and restores the rows, and focus stays in the filter.
    QTest::keyClick(filter(), Qt::Key_Escape);
    QCOMPARE(filter()->text(), QString());
    QCOMPARE(table()->model()->rowCount(), 4);
    QVERIFY(filter()->hasFocus());
    // From the filter, Tab goes on to the search row's last control, "Synthèse", then to the list's titles.
    QTest::keyClick(filter(), Qt::Key_Tab);
    QTRY_VERIFY(button(QStringLiteral("Synthèse"))->hasFocus());
    QTest::keyClick(button(QStringLiteral("Synthèse")), Qt::Key_Tab);
    QTRY_VERIFY(table()->horizontalHeader()->hasFocus());
}

void TestInvoiceListFilter::filterKeptAcrossLoads_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("reload") << "Actualiser";
    QTest::newRow("search") << "rechercher";
}

void TestInvoiceListFilter::filterKeptAcrossLoads()
{
    QFETCH(QString, control);
    type(QStringLiteral("lagune"));
    QCOMPARE(table()->model()->rowCount(), 2);
    // The new reply is set before the click so the load gets it: lagunePlus, orange and
    // lateLagune.
    _screen->server().reply("GET", "/api/v1/factures", 200, invoiceList({lagunePlus, orange, lateLagune}),
                            "application/json; charset=utf-8");
    // Counts list requests recorded so far, so the wait below sees exactly one new load.
    const auto loads = [this] {
        int count = 0;
        for (const RecordedRequest &request : _screen->server().requests())
            count += request.path == "/api/v1/factures";
        return count;
    };
    const int before = loads();
    // The reload control is looked up as a tool button first and, when none has that name, as a
    // push button.
    if (auto *reload = findByAccessibleName<QToolButton>(page(), control))
        QTest::mouseClick(reload, Qt::LeftButton);
    else
        QTest::mouseClick(button(control), Qt::LeftButton);
    QTRY_COMPARE(loads(), before + 1);
    QTRY_VERIFY(filter() && table()->isVisible());
    QTRY_COMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(filter()->text(), QStringLiteral("lagune"));
    QStringList months;
    for (const InvoiceModel &invoice : page()->shownInvoices())
        months.append(invoice.mois);
    // lagunePlus and lateLagune, in served order; orange no longer matches.
    QCOMPARE(months, QStringList({"2024-03", "2024-04"}));
    // 1000 + 80 = 1080 XOF, out of the 3 invoices now served.
    QTRY_COMPARE(summary(), QStringLiteral("2 factures sur 3 · Total : 1080.0 XOF"));
}

void TestInvoiceListFilter::countAnnouncedAsItChanges()
{
    // "lag" leaves the two Lagune rows, so the announcement says 2 of 4; after Escape it gives the
    // full count without "sur".
    type(QStringLiteral("lag"));
    auto *said = page()->findChild<PoliteAnnouncement *>();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(said);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("2 factures sur 4"));
    QVERIFY(said->isVisible());
    QTest::keyClick(filter(), Qt::Key_Escape);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("4 factures"));
}

void TestInvoiceListFilter::exportHoldsTheFilteredRows()
{
    type(QStringLiteral("telecom"));
    // The sort is set after the filter, and the export follows both; the suggested name counts the
    // 3 filtered rows.
    table()->sortByColumn(0, Qt::AscendingOrder);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("liste.xlsx"));
    _screen->dialogs().choose(path);
    QTest::mouseClick(button("Exporter (Excel)"), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    const QString name = _screen->dialogs().requests().last().suggestedName;
    QVERIFY2(name.startsWith(QStringLiteral("factures_"))
                 && name.endsWith(QStringLiteral(" (3 factures filtrées).xlsx")),
             qPrintable(name));

    // Read back by a standard reader: the header, then the shown rows in the order shown.
    QProcess python;
    // Prints origin and month of each row, header included, separated by "|".
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.values:\n"
                                 "    print(row[0], row[3], sep='|')"),
                  path});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
        QStringList({"Origine|Mois", "Ethio Telecom|2024-02", "Lagune Télécom|2024-03", "Lagune Télécom|2024-02"}));
}

void TestInvoiceListFilter::downloadWritesTheFilteredInvoices()
{
    // One day for the whole test: each file must be the very document a single print gives.
    const QDateTime today = QDateTime::currentDateTime();
    Clock::setSource([today] { return today; });
    // The guard restores the default clock source on every exit, including an early return from a
    // failed check.
    const auto restoreClock = qScopeGuard([] { Clock::setSource({}); });
    // Matches lagunePlus and orange, the two invoices from March.
    type(QStringLiteral("2024-03"));
    QTemporaryDir folder;
    // A folder is chosen, not a file: the download writes one file per shown invoice into it.
    _screen->dialogs().choose(folder.path());
    QTest::mouseClick(button("Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    const QList<InvoiceModel> shown = page()->shownInvoices();
    QCOMPARE(shownOrigins(), QStringList({"Lagune Télécom", "ORANGE"}));
    QStringList expected;
    for (const InvoiceModel &invoice : shown)
        expected.append(invoiceFileName(invoice));
    // Sorted to compare with the name-sorted listing, which must hold these files only and none
    // for rows the filter hid.
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    for (const InvoiceModel &invoice : shown) {
        QFile file(folder.filePath(invoiceFileName(invoice)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte with the PDF generated here for the same invoice.
        QVERIFY2(file.readAll() == GenerateInvoicePdf::generate(invoice).save(), qPrintable(file.fileName()));
    }
}

QTEST_MAIN(TestInvoiceListFilter)
#include "tst_invoice_list_filter.moc"
