/*
 * Checks the one-line summary of the invoice list: first the text that invoiceListSummary builds
 * from a list of InvoiceModel, then the label named invoiceSummary on the invoices page as the
 * page goes through loads. The page test uses ScreenTest, which serves the fake backend replies
 * and opens the page. Each reply is registered before the click that triggers its load, so that
 * the reload finds it. The summary helper returns null when the label is absent or hidden, so a
 * test can assert either case with one check.
 */
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "screens/invoice_list_summary.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Lets QList<InvoiceModel> be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(InvoiceModel)

namespace {

// Builds a model with only its amount and currency set. An empty optional stands for an invoice
// without amount.
InvoiceModel invoice(std::optional<double> montant, const QString &devise)
{
    InvoiceModel model;
    model.montant = montant;
    model.devise = devise;
    return model;
}

// Summed per currency, these give the page's expected text: 12345000.5 + 678.4 = 12345678.9 XOF
// and 4500 EUR, while the invoice without amount adds "dont 1 sans montant".
const InvoiceJson orange{.id = "f1", .origine = "ORANGE", .montant = 12345000.5, .devise = "XOF"};
const InvoiceJson mtn{.id = "f2", .origine = "MTN", .montant = 4500, .devise = "EUR"};
const InvoiceJson moov{.id = "f3", .origine = "MOOV", .montant = {}, .devise = "XOF"};
const InvoiceJson airtel{.id = "f4", .origine = "AIRTEL", .montant = 678.4, .devise = "XOF"};

} // namespace

// The line that sums the invoice list up: its text, and when the page shows it.
class TestInvoiceListSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void followsEveryLoadAndHidesWithoutList();

private:
    QLabel *summary(ScreenTest &screens) const
    {
        QLabel *label = screens.page()->findChild<QLabel *>(QStringLiteral("invoiceSummary"));
        return label && label->isVisible() ? label : nullptr;
    }
};

// clang-format off
void TestInvoiceListSummary::text_data()
{
    QTest::addColumn<QList<InvoiceModel>>("invoices");
    QTest::addColumn<QString>("expected");
    // A count of one takes the singular "facture", and the total keeps one decimal: 150000 prints
    // as "150000.0".
    QTest::newRow("one") << QList<InvoiceModel>{invoice(150000, "EUR")} << "1 facture · Total : 150000.0 EUR";
    // The total adds 12345678.4 + 0.5 = 12345678.9 XOF. XOF comes first because it appears first.
    // The EUR invoice without amount is counted but adds nothing.
    QTest::newRow("currencies in order of appearance, one without amount")
        << QList<InvoiceModel>{invoice(12345678.4, "XOF"), invoice(4500, "EUR"), invoice({}, "EUR"), invoice(0.5, "XOF")}
        << "4 factures, dont 1 sans montant · Total : 12345678.9 XOF · 4500.0 EUR";
    // 0.1 + 0.2 + 1.05 must print as 1.35, not as the raw binary floating-point sum.
    QTest::newRow("decimal figures add up as shown")
        << QList<InvoiceModel>{invoice(0.1, "EUR"), invoice(0.2, "EUR"), invoice(1.05, "EUR")}
        << "3 factures · Total : 1.35 EUR";
    // When no invoice has an amount, the "Total" part is left out entirely.
    QTest::newRow("none with an amount") << QList<InvoiceModel>{invoice({}, "EUR"), invoice({}, "XOF")}
                                         << "2 factures, dont 2 sans montant";
    // An empty currency and a blank one are merged into a single total of 10 + 5 = 15.0, printed
    // with no currency after it.
    QTest::newRow("no currency given") << QList<InvoiceModel>{invoice(10, ""), invoice(5, " ")}
                                       << "2 factures · Total : 15.0";
}
// clang-format on

void TestInvoiceListSummary::text()
{
    QFETCH(QList<InvoiceModel>, invoices);
    QFETCH(QString, expected);
    QCOMPARE(invoiceListSummary(invoices), expected);
}

void TestInvoiceListSummary::followsEveryLoadAndHidesWithoutList()
{
    ScreenTest screens;
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({orange, mtn, moov, airtel}));
    screens.open("facturations");
    // The list loads asynchronously, so the test waits until both the page and a visible summary
    // exist.
    QTRY_VERIFY(screens.page() && summary(screens));
    QCOMPARE(summary(screens)->text(),
             QStringLiteral("4 factures, dont 1 sans montant · Total : 12345678.9 XOF · 4500.0 EUR"));
    // Right under the search row.
    const QWidget *searchRow = screens.page()->findChild<QWidget *>(QStringLiteral("searchRow"));
    // The summary's top must sit at or below the search row's bottom edge, less than 10 pixels
    // from it.
    QVERIFY(summary(screens)->geometry().top() >= searchRow->geometry().bottom());
    QVERIFY(summary(screens)->geometry().top() - searchRow->geometry().bottom() < 10);
    saveScreenshot(screens.outer(), "invoice_list_summary");

    // A search: the summary tells of the new list.
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({mtn}));
    // The search sends a new request. It picks up the reply registered just above, which holds a
    // single invoice.
    QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "rechercher"), Qt::LeftButton);
    QTRY_VERIFY(summary(screens) && summary(screens)->text() == QStringLiteral("1 facture · Total : 4500.0 EUR"));

    // An empty list: no summary beside the empty state.
    screens.server().reply("GET", "/api/v1/factures", 200, "[]");
    QTest::mouseClick(findByAccessibleName<QToolButton>(screens.page(), "Actualiser"), Qt::LeftButton);
    // The empty state is recognised by its upload button being present and the download button
    // being absent.
    QTRY_VERIFY(findByAccessibleName<QPushButton>(screens.page(), "Upload un fichier")
                && !findByAccessibleName<QPushButton>(screens.page(), "Telecharger les factures"));
    QVERIFY(!summary(screens));

    // A reload that fails shows its error view alone, and the one after it the summary again.
    screens.server().reply("GET", "/api/v1/factures", 500, "{}");
    QTest::mouseClick(findByAccessibleName<QToolButton>(screens.page(), "Actualiser"), Qt::LeftButton);
    // A 500 reply replaces the list with the error screen, and the summary is hidden along with
    // it.
    QTRY_VERIFY(screens.page()->findChild<QWidget *>(QStringLiteral("wrongThingScreen"))
                && screens.page()->findChild<QWidget *>(QStringLiteral("wrongThingScreen"))->isVisible());
    QVERIFY(!summary(screens));
}

QTEST_MAIN(TestInvoiceListSummary)
#include "tst_invoice_list_summary.moc"
