/*
 * Builds invoice PDFs from InvoiceModel values and reads them back through PdfReader to check text
 * order, table columns per traffic kind, "N/A" for absent figures, positions in points, fonts, the
 * logo, page flow and qpdf validity. initTestCase pins the clock to 31/01/2024 at noon and
 * cleanupTestCase releases it, so printed dates and byte-for-byte comparisons stay stable. The
 * helpers find words by their text and gather bands or lines by coordinates from pdftotext -bbox,
 * in points from the page's top-left corner.
 */
#include "documents/generate_invoice_pdf.h"
#include "documents/pdf/pdf_error.h"
#include "pdf_reader.h"
#include "platform/clock.h"
#include "support/await_task.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

// Lets InvoiceModel be a QFETCH data column.
Q_DECLARE_METATYPE(InvoiceModel)

namespace {

// Fills every address field; recipientBoxLeavesNoGaps resets some of them to check that the box
// closes up.
InvoiceAddressModel fullAddress()
{
    InvoiceAddressModel address;
    address.id = "a1";
    address.numero = 3;
    address.idOp = "op1";
    address.nompOpInc = "Orange Côte d'Ivoire";
    address.adresse = "Immeuble Le Plateau, 4e étage";
    address.bp = "01 BP 1234";
    address.ville = "Abidjan";
    address.nomRue = "Boulevard de la République";
    address.pays = "Côte d'Ivoire";
    address.telephone = "+225 27 20 00 00 00";
    return address;
}

// type "call" in lower case selects the nine-column table; the other figures appear in the table
// row and the total.
InvoiceModel callInvoice()
{
    InvoiceModel invoice;
    invoice.id = "f1";
    invoice.numero = "7";
    invoice.idOp = "op1";
    invoice.origine = "ORANGE-CI";
    invoice.destination = "Vantelco";
    invoice.service = "Terminaison voix";
    invoice.mois = "2024-01";
    invoice.nombreCall = 48213;
    invoice.volume = 125340.5;
    invoice.tarif = 1.2;
    invoice.devise = "EUR";
    invoice.montant = 150000;
    invoice.type = "call";
    invoice.address = fullAddress();
    return invoice;
}

// Keeps the call invoice's volume, but the SMS table has no volume column, so it never prints;
// tarif 0.05 and the SMS count replace the call figures.
InvoiceModel smsInvoice(const QString &type)
{
    InvoiceModel invoice = callInvoice();
    invoice.type = type;
    invoice.nombreCall.reset();
    invoice.nombreSms = 9120;
    invoice.tarif = 0.05;
    return invoice;
}

using Words = QList<PdfReader::Word>;

// Returns the first word with exactly that text, or nullptr; the pointer lives as long as the
// list.
const PdfReader::Word *findWord(const Words &words, const QString &text)
{
    const auto found = std::find_if(words.begin(), words.end(), [&](const auto &word) { return word.text == text; });
    return found == words.end() ? nullptr : &*found;
}

// The words of the band `height` points tall starting at the top of the last word `anchor`, in
// column order (left to right, then top to bottom inside a cell), joined by spaces.
QString band(const Words &words, const QString &anchor, double height)
{
    // The last word equal to the anchor is taken, so earlier identical words higher up the page
    // are passed over.
    const auto last = std::find_if(words.rbegin(), words.rend(), [&](const auto &word) { return word.text == anchor; });
    const PdfReader::Word *first = last == words.rend() ? nullptr : &*last;
    if (!first)
        return QStringLiteral("<no %1>").arg(anchor);
    Words inside;
    for (const auto &word : words) {
        const double middle = word.box.center().y();
        // A word counts when its vertical middle lies between 8 points above the anchor's top and
        // height below it: with the top at 300 and height 26, middles in (292, 326).
        if (word.page == first->page && middle > first->box.top() - 8 && middle < first->box.top() + height)
            inside.append(word);
    }
    // Lefts are rounded so words in the same column that differ by less than half a point share a
    // key; a two-line cell such as "Nombre Appel" then reads top to bottom.
    std::sort(inside.begin(), inside.end(), [](const auto &a, const auto &b) {
        const int ax = qRound(a.box.left());
        const int bx = qRound(b.box.left());
        return ax != bx ? ax < bx : a.box.top() < b.box.top();
    });
    QStringList texts;
    for (const auto &word : inside)
        texts.append(word.text);
    return texts.join(u' ');
}

// The lines of text at or right of `anchor`'s left edge, from its line down to `end`'s line.
QList<QPair<double, QString>> linesFrom(const Words &words, const QString &anchor, const QString &end)
{
    const PdfReader::Word *first = findWord(words, anchor);
    const PdfReader::Word *last = findWord(words, end);
    // Keys are tops in tenths of a point, so the map keeps the lines in order down the page.
    QMap<int, QPair<double, QStringList>> lines;
    if (!first || !last)
        return {};
    for (const auto &word : words) {
        // Half a point of tolerance at the anchor; the end word's own line is left out, since only
        // tops strictly above it count.
        if (word.box.left() >= first->box.left() - 0.5 && word.box.top() >= first->box.top() - 0.5
            && word.box.top() < last->box.top() && word.page == first->page) {
            auto &line = lines[qRound(word.box.top() * 10)];
            // The top is kept so the caller can check the spacing between lines.
            line.first = word.box.top();
            line.second.append(word.text);
        }
    }
    QList<QPair<double, QString>> result;
    for (const auto &line : lines)
        result.append({line.first, line.second.join(u' ')});
    return result;
}

// Whether each fragment occurs in `text` after the previous one; names the first missing one.
bool inOrder(const QString &text, const QStringList &fragments, QString *missing)
{
    // Each search starts just past the previous match, so a repeated fragment must occur again
    // further on.
    qsizetype from = 0;
    for (const QString &fragment : fragments) {
        const qsizetype at = text.indexOf(fragment, from);
        if (at < 0) {
            *missing = fragment;
            return false;
        }
        from = at + fragment.size();
    }
    return true;
}

QByteArray build(const InvoiceModel &invoice)
{
    return GenerateInvoicePdf::generate(invoice).save();
}

} // namespace

class TestInvoicePdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void textsInReadingOrder();
    void tableColumnsFollowTheTrafficKind_data();
    void tableColumnsFollowTheTrafficKind();
    void absentFiguresPrintNotAvailable();
    void amountsSitAtTheRightEdge();
    void recipientBoxLeavesNoGaps_data();
    void recipientBoxLeavesNoGaps();
    void datesComeFromTheClock();
    void standardFontsAreNotEmbedded();
    void textOutsideWinAnsiKeepsItsCharacters();
    void logoIsDrawnOneHundredPointsWide();
    void sameDaySameDocument();
    void longContentFlowsOntoAnotherPage();
    void documentsPassQpdfCheck_data();
    void documentsPassQpdfCheck();
    void writerErrorsAreThrownAndCleared();
    void manyDocumentsAreCountedAsBuilt();
};

void TestInvoicePdf::initTestCase()
{
    // Every date printed in these tests comes from this fixed instant unless a test swaps it.
    Clock::setSource([] { return QDateTime(QDate(2024, 1, 31), QTime(12, 0)); });
}

void TestInvoicePdf::cleanupTestCase()
{
    Clock::setSource({});
}

void TestInvoicePdf::textsInReadingOrder()
{
    const PdfReader reader(build(callInvoice()));
    reader.saveRendering("invoice_call");
    const QString text = reader.layoutText();
    QString missing;
    QVERIFY2(inOrder(text,
                     {"Facture N° 2024-01/7/ORANGE-CI/DF/DG/DM-VANTELCO",
                      "Liaison : Vantelco - ORANGE-CI",
                      "Lyon le 31/01/2024",
                      "Trafic: Téléphone",
                      "Mois: 2024-01",
                      "Adresse de paiement de la Facture",
                      "Compte: VANTELCO SA",
                      "12 rue des Tisserands, 69002 Lyon, France",
                      "Nom de la Banque: Banque Rhodanienne de Commerce",
                      "8 quai des Célestins",
                      "69002 Lyon, France",
                      "Code Banque: 30471",
                      "Code Guichet: 00218",
                      "N° Cpte: 00061420853",
                      "Clé RIB: 36",
                      "Swift code: BRDCFRPPLYO",
                      "IBAN:FR76 3047 1002 1800 0614 2085 336",
                      "FACTURE DE TERMINAISON DE TRAFIC VANTELCO",
                      "TOTAL EN FAVEUR DE VANTELCO",
                      "Date limite de paiement de la présente facture: le",
                      "à compter de la date de facturati on ci-dessus.",
                      "Hélène Marchetti",
                      "Directrice Administrative et Financière",
                      "VANTELCO SA, société anonyme",
                      "Régime d'imposition: réel normal"},
                     &missing),
             qPrintable(missing));
    // The recipient box, beside the payment box, in its own order.
    QVERIFY2(
        inOrder(text,
                {"Terminaison voix", "Orange Côte d'Ivoire", "Immeuble Le Plateau, 4e étage", "01 BP 1234", "Abidjan",
                 "Boulevard de la République", "Côte d'Ivoire", "+225 27 20 00 00 00", "FACTURE DE TERMINAISON"},
                &missing),
        qPrintable(missing));
    // All of the above fits on a single page.
    QCOMPARE(reader.pageCount(), 1);
}

// clang-format off
void TestInvoicePdf::tableColumnsFollowTheTrafficKind_data()
{
    QTest::addColumn<InvoiceModel>("invoice");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("data");
    // The header text, "Monant dû" included, is what the generator prints.
    const QString call = "Réseau Origine Destination Service Période Nombre Appel Volume Minutes Tarif/Minutes "
                         "Devise Monant dû";
    const QString sms = "Réseau Origine Destination Service Période Nombre SMS Tarif/SMS Devise Monant dû";
    QTest::newRow("call: 9 columns") << callInvoice() << call
                                     << "ORANGE-CI Vantelco Terminaison voix 2024-01 48213 125340.5 1.2 EUR 150000.0";
    const QString smsData = "ORANGE-CI Vantelco Terminaison voix 2024-01 9120 0.05 EUR 150000.0";
    QTest::newRow("sms: 8 columns") << smsInvoice("sms") << sms << smsData;
    // Only exactly "call" gives the call layout; "SMS", "data" and even "Call" get the SMS table.
    QTest::newRow("SMS") << smsInvoice("SMS") << sms << smsData;
    QTest::newRow("any other kind") << smsInvoice("data") << sms << smsData;
    InvoiceModel callCase = callInvoice();
    callCase.type = "Call";
    callCase.nombreSms = 5;
    // With "Call", the SMS count 5 shows under the SMS column next to the call tarif 1.2.
    QTest::newRow("Call is not call") << callCase << sms
                                      << "ORANGE-CI Vantelco Terminaison voix 2024-01 5 1.2 EUR 150000.0";
}
// clang-format on

void TestInvoicePdf::tableColumnsFollowTheTrafficKind()
{
    QFETCH(InvoiceModel, invoice);
    QFETCH(QString, header);
    QFETCH(QString, data);
    const Words words = PdfReader(build(invoice)).words();
    // A 26-point band is enough to take in the header's two-line cells.
    QCOMPARE(band(words, "Réseau", 26), header);
    QCOMPARE(band(words, "ORANGE-CI", 26), data);
}

void TestInvoicePdf::absentFiguresPrintNotAvailable()
{
    InvoiceModel invoice = callInvoice();
    invoice.nombreCall.reset();
    invoice.volume.reset();
    invoice.tarif.reset();
    invoice.montant.reset();
    // Five N/A in the text: four in the row (calls, volume, tarif, amount) and one in the total; a
    // printed SMS count would break that count.
    invoice.nombreSms = 12; // not shown on a call invoice
    const PdfReader reader(build(invoice));
    const Words words = reader.words();
    QCOMPARE(band(words, "ORANGE-CI", 26), "ORANGE-CI Vantelco Terminaison voix 2024-01 N/A N/A N/A EUR N/A");
    QCOMPARE(band(words, "TOTAL", 20), "TOTAL EN FAVEUR DE VANTELCO N/A");
    QCOMPARE(reader.layoutText().count(QStringLiteral("N/A")), 5);

    invoice = smsInvoice("sms");
    invoice.nombreSms.reset();
    QCOMPARE(band(PdfReader(build(invoice)).words(), "ORANGE-CI", 26),
             "ORANGE-CI Vantelco Terminaison voix 2024-01 N/A 0.05 EUR 150000.0");
}

void TestInvoicePdf::amountsSitAtTheRightEdge()
{
    const Words words = PdfReader(build(callInvoice())).words();
    QList<QRectF> amounts;
    for (const auto &word : words) {
        if (word.text == QLatin1String("150000.0"))
            amounts.append(word.box);
    }
    // The amount appears twice, first in the table and then in the total below it.
    QCOMPARE(amounts.size(), 2); // in the table, then in the total
    // Right-aligned in cells that end at the right margin, inside 4 points of padding.
    const double edge = 595.276 - 16 - 4;
    for (const QRectF &box : amounts)
        QVERIFY2(qAbs(box.right() - edge) < 1, qPrintable(QString::number(box.right())));
    QVERIFY(amounts[1].top() > amounts[0].bottom());
    // The total's label ends where the 90-point amount cell begins, less its padding.
    const PdfReader::Word *vantelco = nullptr;
    for (const auto &word : words) {
        // Of the VANTELCO words, only the one whose middle is within 3 points of the total
        // amount's middle is on the total line.
        if (word.text == QLatin1String("VANTELCO") && qAbs(word.box.center().y() - amounts[1].center().y()) < 3)
            vantelco = &word;
    }
    QVERIFY(vantelco);
    QVERIFY2(qAbs(vantelco->box.right() - (595.276 - 16 - 90 - 4)) < 1,
             qPrintable(QString::number(vantelco->box.right())));
    // The signatory starts three quarters of the free width from the left margin.
    const PdfReader::Word *name = findWord(words, "Directrice");
    const PdfReader::Word *lastWord = findWord(words, "Financière");
    QVERIFY(name && lastWord);
    // 563.276 is 595.276 less the 16-point margin on both sides; freeWidth is what remains beside
    // the "Directrice … Financière" line.
    const double freeWidth = 563.276 - (lastWord->box.right() - name->box.left());
    QVERIFY2(qAbs(name->box.left() - (16 + 0.75 * freeWidth)) < 2, qPrintable(QString::number(name->box.left())));
}

// clang-format off
void TestInvoicePdf::recipientBoxLeavesNoGaps_data()
{
    QTest::addColumn<InvoiceModel>("invoice");
    QTest::addColumn<QStringList>("lines");
    InvoiceModel none = callInvoice();
    none.address.reset();
    // Without an address only the service line stays above the FACTURE title.
    QTest::newRow("no address") << none << QStringList{"Terminaison voix"};
    InvoiceModel some = callInvoice();
    InvoiceAddressModel address = fullAddress();
    address.adresse.reset();
    address.bp.reset();
    address.ville.reset();
    address.nomRue.reset();
    address.telephone.reset();
    some.address = address;
    // Reset fields leave no blank lines: the name is directly followed by the country.
    QTest::newRow("name and country") << some << QStringList{"Terminaison voix", "Orange Côte d'Ivoire", "Côte d'Ivoire"};
    QTest::newRow("full address") << callInvoice()
                                  << QStringList{"Terminaison voix", "Orange Côte d'Ivoire",
                                                 "Immeuble Le Plateau, 4e étage", "01 BP 1234", "Abidjan",
                                                 "Boulevard de la République", "Côte d'Ivoire", "+225 27 20 00 00 00"};
}
// clang-format on

void TestInvoicePdf::recipientBoxLeavesNoGaps()
{
    QFETCH(InvoiceModel, invoice);
    QFETCH(QStringList, lines);
    const auto found = linesFrom(PdfReader(build(invoice)).words(), "Terminaison", "FACTURE");
    QStringList texts;
    for (const auto &line : found)
        texts.append(line.second);
    QCOMPARE(texts, lines);
    // Lines follow a fixed pitch of 9 × 1.156 points within half a point, so a skipped field that
    // left an empty line would double the step.
    for (qsizetype i = 1; i < found.size(); ++i)
        QVERIFY2(qAbs(found[i].first - found[i - 1].first - 9 * 1.156) < 0.5, qPrintable(texts[i]));
}

void TestInvoicePdf::datesComeFromTheClock()
{
    const QString text = PdfReader(build(callInvoice())).layoutText();
    QVERIFY(text.contains(QStringLiteral("Lyon le 31/01/2024")));
    // The payment deadline is 30 days after the issue date: 31/01/2024 gives 01/03/2024, and
    // 05/12/2024 below gives 04/01/2025.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("facture: le +01/03/2024 à compter"))));

    Clock::setSource([] { return QDateTime(QDate(2024, 12, 5), QTime(9, 0)); });
    const QString later = PdfReader(build(callInvoice())).layoutText();
    // The noon clock is restored before the checks, so a failing QVERIFY cannot leave the December
    // clock for later tests.
    Clock::setSource([] { return QDateTime(QDate(2024, 1, 31), QTime(12, 0)); });
    QVERIFY(later.contains(QStringLiteral("Lyon le 05/12/2024")));
    QVERIFY(later.contains(QRegularExpression(QStringLiteral("facture: le +04/01/2025 à compter"))));
}

void TestInvoicePdf::standardFontsAreNotEmbedded()
{
    const QStringList fonts = PdfReader(build(callInvoice())).fonts();
    QCOMPARE(fonts.size(), 2);
    // pdffonts columns read Type 1, WinAnsi encoding, then emb, sub and uni all "no": a standard
    // font is referenced, not embedded.
    const QRegularExpression standard(QStringLiteral("^(Helvetica|Helvetica-Bold) +Type 1 +WinAnsi +no +no +no "));
    for (const QString &font : fonts)
        QVERIFY2(standard.match(font).hasMatch(), qPrintable(font));
    // Exactly one of the two is plain Helvetica; the trailing space keeps "Helvetica-Bold" from
    // matching.
    QVERIFY(fonts[0].startsWith(QLatin1String("Helvetica ")) != fonts[1].startsWith(QLatin1String("Helvetica ")));
}

void TestInvoicePdf::textOutsideWinAnsiKeepsItsCharacters()
{
    InvoiceModel invoice = callInvoice();
    invoice.origine = QStringLiteral("Łódź-Telekom");
    invoice.devise = QStringLiteral("€");
    InvoiceAddressModel address = fullAddress();
    address.nompOpInc = QStringLiteral("Ελληνικές Τηλεπικοινωνίες");
    address.ville = QStringLiteral("Œuvre – “Nord”"); // WinAnsi after all: œ, en dash, curly quotes
    invoice.address = address;
    const PdfReader reader(build(invoice));
    reader.saveRendering("invoice_unicode");

    const QString text = reader.layoutText();
    QString missing;
    QVERIFY2(inOrder(text, {"Facture N° 2024-01/7/Łódź-Telekom/DF/DG/DM-VANTELCO", "Liaison : Vantelco - Łódź-Telekom"},
                     &missing),
             qPrintable(missing));
    QVERIFY(text.contains(QStringLiteral("Ελληνικές Τηλεπικοινωνίες")));
    QVERIFY(text.contains(QStringLiteral("Œuvre – “Nord”")));
    QCOMPARE(band(reader.words(), "Łódź-Telekom", 26),
             "Łódź-Telekom Vantelco Terminaison voix 2024-01 48213 125340.5 1.2 € 150000.0");

    // Regular and bold runs in the embedded Unicode font; everything else stays in Helvetica.
    const QStringList fonts = reader.fonts();
    const auto embedded = [&fonts](const QString &face) {
        return std::any_of(fonts.begin(), fonts.end(), [&face](const QString &font) {
            // An embedded subset gets six capital letters and '+' before its name, and its emb,
            // sub and uni columns all read "yes".
            return QRegularExpression(QStringLiteral("^[A-Z]{6}\\+%1[ ,].* yes +yes +yes ").arg(face))
                .match(font)
                .hasMatch();
        });
    };
    QVERIFY2(embedded("DejaVuSans") && embedded("DejaVuSans-Bold"), qPrintable(fonts.join(u'\n')));
    // Two Helvetica entries remain beside the DejaVu subsets, for the text WinAnsi can encode.
    QCOMPARE(fonts.filter(QStringLiteral("Helvetica")).size(), 2);
    QString report;
    QVERIFY2(reader.checkPasses(&report), qPrintable(report));
}

void TestInvoicePdf::logoIsDrawnOneHundredPointsWide()
{
    // Converted to RGB32 so its pixels compare channel by channel with the rendering, converted
    // the same way.
    const QImage logo = QImage(QStringLiteral(":/assets/vantelco-Logo.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!logo.isNull());
    const PdfReader reader(build(callInvoice()));
    const QList<PdfReader::Image> images = reader.images();
    QCOMPARE(images.size(), 1); // opaque: no alpha mask beside it
    QCOMPARE(images.at(0).type, QStringLiteral("image"));
    QCOMPARE(images.at(0).pixels, logo.size());
    // 100 points is 100/72 inch, so a logo 300 pixels wide is drawn at 216 pixels per inch.
    const int ppi = qRound(logo.width() / (100 / 72.0));
    QCOMPARE(images.at(0).xPpi, ppi);

    // Rasterised at its own resolution, the page shows the logo's pixels in the top-left margin corner.
    const QImage page = reader.render(ppi).convertToFormat(QImage::Format_RGB32);
    // The left margin of 16 points and the top of 24 points, converted to pixels at the same
    // resolution.
    const QRect corner(QPoint(qRound(16 * ppi / 72.0), qRound(24 * ppi / 72.0)), logo.size());
    QVERIFY(page.rect().contains(corner));
    qint64 difference = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb expected = logo.pixel(x, y);
            const QRgb seen = page.pixel(corner.topLeft() + QPoint(x, y));
            difference += qAbs(qRed(expected) - qRed(seen)) + qAbs(qGreen(expected) - qGreen(seen))
                          + qAbs(qBlue(expected) - qBlue(seen));
        }
    }
    // Mean difference per colour channel, on a 0–255 scale; under 4 allows for resampling but not
    // a shifted or scaled logo.
    const double meanDifference = double(difference) / (3.0 * logo.width() * logo.height());
    QVERIFY2(meanDifference < 4, qPrintable(QString::number(meanDifference)));
}

void TestInvoicePdf::sameDaySameDocument()
{
    const QByteArray first = build(callInvoice());
    const QByteArray second = build(callInvoice());
    // Comparing the text first gives a readable difference before the byte comparison.
    QCOMPARE(PdfReader(first).layoutText(), PdfReader(second).layoutText());
    QVERIFY(first == second);
}

void TestInvoicePdf::longContentFlowsOntoAnotherPage()
{
    InvoiceModel invoice = callInvoice();
    InvoiceAddressModel address = fullAddress();
    QStringList words;
    for (int i = 1; i <= 120; ++i)
        words.append(QStringLiteral("lot%1").arg(i));
    // 120 words of address push the recipient box far enough to push the footer onto a second
    // page.
    address.adresse = words.join(u' ');
    invoice.address = address;
    const PdfReader reader(build(invoice));
    reader.saveRendering("invoice_two_pages");

    QCOMPARE(reader.pageCount(), 2);
    QString missing;
    const QString text = reader.layoutText();
    // "lot1 " with its space matches only lot1, not lot10 or later; "\f" is the form feed
    // pdftotext writes between pages.
    QVERIFY2(inOrder(text,
                     {"lot1 ", "lot120", "FACTURE DE TERMINAISON", "TOTAL EN FAVEUR DE VANTELCO", "\f",
                      "Régime d'imposition: réel normal"},
                     &missing),
             qPrintable(missing));
    // The page break falls between whole items: the footer's first line is at the top margin.
    const Words all = reader.words();
    // The first word of page 2 in reading order must be within 8 points below the 24-point top
    // margin.
    const auto footer = std::find_if(all.begin(), all.end(), [](const auto &w) { return w.page == 2; });
    QVERIFY(footer != all.end());
    QVERIFY2(footer->box.top() < 24 + 8, qPrintable(QString::number(footer->box.top())));
}

// clang-format off
void TestInvoicePdf::documentsPassQpdfCheck_data()
{
    QTest::addColumn<InvoiceModel>("invoice");
    QTest::newRow("call") << callInvoice();
    QTest::newRow("sms") << smsInvoice("sms");
    InvoiceModel empty = smsInvoice("sms");
    empty.address.reset();
    empty.montant.reset();
    empty.origine.clear();
    empty.service.clear();
    // Empty texts and no optional figures must still give a document qpdf accepts.
    QTest::newRow("empty texts, nothing optional") << empty;
}
// clang-format on

void TestInvoicePdf::documentsPassQpdfCheck()
{
    QFETCH(InvoiceModel, invoice);
    QString report;
    QVERIFY2(PdfReader(build(invoice)).checkPasses(&report), qPrintable(report));
}

void TestInvoicePdf::writerErrorsAreThrownAndCleared()
{
    PdfDocument document;
    // Bytes that are not a PNG throw AssetError.
    QVERIFY_THROWS_EXCEPTION(AssetError, document.loadPng(QByteArrayLiteral("not a PNG image")));
    HPDF_Page page = document.addPage();
    // libharu records the error for a negative line width instead of throwing; check() turns it
    // into a PdfError.
    HPDF_Page_SetLineWidth(page, -1); // refused by the writer
    QVERIFY_THROWS_EXCEPTION(PdfError, document.check("HPDF_Page_SetLineWidth"));
    // A check with nothing pending does not throw, which proves the earlier error was cleared.
    document.check("nothing pending"); // the error was cleared with the throw
    QString report;
    const PdfReader reader(document.save());
    // The document still saves into a file qpdf accepts, with its one page.
    QVERIFY2(reader.checkPasses(&report), qPrintable(report));
    QCOMPARE(reader.pageCount(), 1);
}

// The bulk download's dialog counts the documents as they are built ("2 / 5"): the count only grows, ends
// at the whole, and the documents come in the invoices' order.
void TestInvoicePdf::manyDocumentsAreCountedAsBuilt()
{
    QList<InvoiceModel> invoices;
    for (int i = 0; i < 5; ++i) {
        // Call and SMS invoices alternate, numbered 1 to 5, so order mistakes give different
        // bytes.
        InvoiceModel invoice = i % 2 ? smsInvoice(QStringLiteral("sms")) : callInvoice();
        invoice.numero = QString::number(i + 1);
        invoices.append(invoice);
    }
    QList<int> counts;
    const auto built = awaitTask(GenerateInvoicePdf::filesOf(invoices, [&counts](int done) { counts.append(done); }));
    QVERIFY2(built.ok(), qPrintable(built.errorText()));
    QVERIFY(!counts.isEmpty());
    QVERIFY(std::is_sorted(counts.begin(), counts.end()));
    QVERIFY(counts.first() >= 0);
    QCOMPARE(counts.last(), 5);
    QCOMPARE(built.value->size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(built.value->at(i) == GenerateInvoicePdf::generate(invoices.at(i)).save(), qPrintable(QString::number(i)));
}

QTEST_GUILESS_MAIN(TestInvoicePdf)
#include "tst_invoice_pdf.moc"
