/*
 * Tests the layout layer: the WinAnsi encoding of single code points, and how PdfPageFlow splits a
 * long table and a long paragraph across pages. Each layout test builds a PdfDocument and flows
 * elements into it with 16-point side and 24-point top and bottom margins. It then saves the
 * document and inspects it through PdfReader's page count, words and extracted text.
 */
#include "documents/pdf/pdf_flex.h"
#include "documents/pdf/pdf_page_flow.h"
#include "documents/pdf/pdf_table.h"
#include "documents/pdf/pdf_text.h"
#include "documents/pdf/win_ansi.h"
#include "pdf_reader.h"

#include <QTest>

// The layout layer under the invoice: page breaks inside tables and paragraphs, and the encoding of
// the standard fonts.
class TestPdfLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void winAnsiBytes_data();
    void winAnsiBytes();
    void tableBreaksBetweenRowsAndKeepsItsColumns();
    void paragraphBreaksBetweenLines();
};

void TestPdfLayout::winAnsiBytes_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<int>("byte"); // -1: not encodable
    QTest::newRow("ASCII letter") << uint('A') << 0x41;
    QTest::newRow("e acute") << 0xE9u << 0xE9;
    QTest::newRow("y diaeresis") << 0xFFu << 0xFF;
    QTest::newRow("euro") << 0x20ACu << 0x80;
    QTest::newRow("right single quote") << 0x2019u << 0x92;
    QTest::newRow("oe ligature") << 0x153u << 0x9C;
    QTest::newRow("ellipsis") << 0x2026u << 0x85;
    QTest::newRow("no-break space") << 0xA0u << 0xA0;
    // Both no-break spaces land on byte 0xA0, so the encoding is not one-to-one.
    QTest::newRow("narrow no-break space") << 0x202Fu << 0xA0;
    QTest::newRow("C1 control") << 0x81u << -1;
    QTest::newRow("line feed") << 0x0Au << -1;
    QTest::newRow("L stroke") << 0x141u << -1;
    QTest::newRow("Greek alpha") << 0x3B1u << -1;
    QTest::newRow("emoji") << 0x1F600u << -1;
}

void TestPdfLayout::winAnsiBytes()
{
    QFETCH(uint, codePoint);
    QFETCH(int, byte);
    const std::optional<unsigned char> encoded = WinAnsi::encode(char32_t(codePoint));
    // A missing encoding becomes -1 so that it compares against the same int column as the
    // encodable bytes.
    QCOMPARE(encoded ? int(*encoded) : -1, byte);
}

void TestPdfLayout::tableBreaksBetweenRowsAndKeepsItsColumns()
{
    PdfDocument document;
    const PdfTextStyle style;
    std::vector<PdfTable::Row> rows;
    for (int i = 0; i < 80; ++i) {
        PdfTable::Row row;
        for (const QString &text :
             {QStringLiteral("row%1").arg(i), QStringLiteral("middle%1").arg(i), QStringLiteral("end%1").arg(i)}) {
            PdfBoxStyle cell;
            cell.fill = true;
            cell.padding = 4;
            // Every cell is at least 26 points high, which fixes the row height that the page
            // arithmetic below relies on.
            cell.minHeight = 26;
            row.push_back(std::make_unique<PdfBox>(std::make_unique<PdfText>(document, text, style), cell));
        }
        rows.push_back(std::move(row));
    }
    // Only the first column has a fixed width; the other two size to their content, and the test
    // checks that the middle one starts at the same place on every page.
    std::vector<PdfTableColumn> columns = {PdfTableColumn::fixed(100), PdfTableColumn::content(),
                                           PdfTableColumn::content()};
    PdfPageFlow(document, QMarginsF(16, 24, 16, 24))
        .addPages(makeElements(std::make_unique<PdfSpace>(700),
                               std::make_unique<PdfTable>(std::move(columns), std::move(rows))));
    const PdfReader reader(document.save());

    // 80 rows of 26 points after 700 points of space: 3 rows on page 1, 30 on each full page.
    QCOMPARE(reader.pageCount(), 4);
    // Traced through: 700 + 3 × 26 = 778 fits in 793.89 points, but a fourth row would reach 804.
    // 30 × 26 = 780 fits on a full page and 31 rows would not. That gives 3 + 30 + 30 + 17 = 80
    // rows on four pages, and the document's own count must agree.
    QCOMPARE(document.pageCount(), 4);
    QList<QPair<int, double>> middles; // page and left edge of each "middle" word, in order
    for (const auto &word : reader.words()) {
        if (word.text.startsWith(QLatin1String("middle"))) {
            // Middle words must come in row order, with no row dropped or repeated at a break.
            QCOMPARE(word.text, QStringLiteral("middle%1").arg(middles.size()));
            middles.append({word.page, word.box.left()});
        }
    }
    QCOMPARE(middles.size(), 80);
    // Row 2 is the last on page 1 and row 3 the first on page 2, so the break falls between whole
    // rows.
    QCOMPARE(middles[2].first, 1);
    QCOMPARE(middles[3].first, 2);
    for (const auto &middle : middles)
        QVERIFY(qAbs(middle.second - middles[0].second) < 0.01);
    QString report;
    QVERIFY2(reader.checkPasses(&report), qPrintable(report));
}

void TestPdfLayout::paragraphBreaksBetweenLines()
{
    PdfDocument document;
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    PdfElements paragraph;
    // All 150 lines go in as one PdfText joined by newlines, so the flow has to split inside a
    // single element.
    paragraph.push_back(std::make_unique<PdfText>(document, lines.join(u'\n'), PdfTextStyle{}));
    PdfPageFlow(document, QMarginsF(16, 24, 16, 24)).addPages(std::move(paragraph));
    const PdfReader reader(document.save());

    // 793.89 points of content height hold 76 lines of 10.404 points.
    QCOMPARE(reader.pageCount(), 2);
    const QStringList text = reader.layoutText().split(u'\n', Qt::SkipEmptyParts);
    QStringList found;
    for (const QString &line : text) {
        // Form feeds mark page ends in the layout text; dropping them lets the lines compare
        // straight across the break.
        const QString trimmed = QString(line).remove(u'\f').trimmed();
        if (!trimmed.isEmpty())
            found.append(trimmed);
    }
    QCOMPARE(found, lines);
    int onFirstPage = 0;
    for (const auto &word : reader.words())
        onFirstPage += word.page == 1 && word.text == QLatin1String("line");
    // 76 × 10.404 = 790.7 fits, while 77 lines would need 801.1, so page 1 holds 76 lines and page
    // 2 the other 74.
    QCOMPARE(onFirstPage, 76);
}

QTEST_GUILESS_MAIN(TestPdfLayout)
#include "tst_pdf_layout.moc"
