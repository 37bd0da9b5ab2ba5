/*
 * Builds an invoice whose origin and partner name need Polish and Greek letters and renders it
 * with no system fonts present. It then checks that the text reads back out of the PDF and that
 * the DejaVuSans faces are embedded as subsets. initTestCase stops the run unless the fonts folder
 * is empty, so the single test only counts when it runs in that setup.
 */
#include "documents/generate_invoice_pdf.h"
#include "pdf_reader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// An invoice whose partner needs the Unicode fallback font, built on a system without any font file:
// ctest runs this program with an empty folder mounted over /usr/share/fonts.
class TestInvoiceWithoutSystemFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void partnerNameInTheFallbackFont();
};

void TestInvoiceWithoutSystemFonts::initTestCase()
{
    QVERIFY2(QDir(QStringLiteral("/usr/share/fonts")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot),
             "run through ctest: with the system's fonts in place this proves nothing");
}

void TestInvoiceWithoutSystemFonts::partnerNameInTheFallbackFont()
{
    InvoiceModel invoice;
    invoice.id = "f1";
    invoice.numero = "7";
    invoice.origine = "Łódź-Telekom";
    invoice.destination = "Vantelco";
    invoice.service = "Terminaison voix";
    invoice.mois = "2024-01";
    invoice.devise = "EUR";
    invoice.montant = 150000;
    invoice.type = "call";
    InvoiceAddressModel address;
    address.nompOpInc = "Ελληνικές Τηλεπικοινωνίες";
    invoice.address = address;

    // The generated document is saved to bytes and parsed back, so the checks see what a reader
    // extracts rather than what was requested.
    const PdfReader reader(GenerateInvoicePdf::generate(invoice).save());
    QVERIFY(reader.isValid());
    const QString text = reader.layoutText();
    QVERIFY2(text.contains(QStringLiteral("Ελληνικές Τηλεπικοινωνίες")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Liaison : Vantelco - Łódź-Telekom")), qPrintable(text));
    // Keeps only font lines with a six-capital subset tag, the regular or Bold face, and three yes
    // fields.
    const QStringList embedded = reader.fonts().filter(
        QRegularExpression(QStringLiteral("^[A-Z]{6}\\+DejaVuSans(-Bold)?[ ,].* yes +yes +yes ")));
    QVERIFY2(embedded.size() == 2, qPrintable(reader.fonts().join(u'\n')));
}

QTEST_GUILESS_MAIN(TestInvoiceWithoutSystemFonts)
#include "tst_invoice_without_system_fonts.moc"
