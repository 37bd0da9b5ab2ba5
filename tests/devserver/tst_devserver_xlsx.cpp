// The devserver's reading of uploaded workbooks and of the values inside them: the xlsx reader, CDR file
// names, billing months and the gaps of the missing-file check.

#include "billing/month.h"
#include "nodes/cdr_file_name.h"
#include "nodes/missing_file_check.h"
#include "test_workbooks.h"
#include "xlsx/bad_workbook.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/zip_archive.h"

#include <QRegularExpression>
#include <QTest>
#include <clocale>
#include <cstdio>

using namespace devserver;

namespace {

// Limit passed to readFirstSheet and ZipArchive::read for each unpacked part; at 10 MiB it is
// above everything built here, so only refusesPartsThatUnpackTooLarge runs into a limit.
constexpr std::size_t partLimit = 10 * 1024 * 1024;

const char *sheetOpen =
    "<?xml version='1.0'?><worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>";
const char *sheetClose = "</sheetData></worksheet>";

// Puts row markup between sheetOpen and sheetClose; an empty string gives a worksheet whose
// sheetData is empty, which reads as zero rows.
std::string sheetXml(const std::string &rows)
{
    return sheetOpen + rows + sheetClose;
}

// Gives a part name and content for packageWithSheet's extra entries; each <si> in items is a
// shared string, and a t='s' cell picks one by its zero-based position.
std::pair<std::string, std::string> sharedStrings(const std::string &items)
{
    return {"xl/sharedStrings.xml",
            "<?xml version='1.0'?><sst xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>" + items
                + "</sst>"};
}

// Flattens a Cell into "kind:value" so QCOMPARE failures print readably. Booleans go through the
// number field, so true reads "boolean:1", and QString::number's default format prints 12.0 as
// "12" and 1.5E3 as "1500".
QString describe(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return "empty";
    case Cell::Kind::Text:
        return "text:" + QString::fromStdString(cell.text);
    case Cell::Kind::Number:
        return "number:" + QString::number(cell.number);
    case Cell::Kind::Boolean:
        return "boolean:" + QString::number(cell.number);
    case Cell::Kind::Error:
        return "error:" + QString::fromStdString(cell.text);
    }
    // Reached only when kind holds a value outside the five enumerators; the empty string matches
    // no expectation.
    return {};
}

} // namespace

class TestDevserverXlsx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatLibxlsxwriterWrites()
    {
        // A header row plus three data rows: accented text, an empty cell beside a fraction, and
        // text with leading and trailing spaces beside an empty cell.
        const auto bytes = workbookBytes(
            {"origine", "nombre"},
            {{std::string("Lagune Télécom"), 12.0}, {CellValue(), 0.25}, {std::string(" espacé "), CellValue()}});
        const auto sheet = readFirstSheet(bytes, partLimit);
        // Four rows because the header counts as row 1 of the sheet.
        QCOMPARE(sheet.rows.size(), 4u);
        QCOMPARE(sheet.rows[0].number, 1);
        QCOMPARE(describe(sheet.rows[0].at(0)), "text:origine");
        QCOMPARE(describe(sheet.rows[1].at(0)), "text:Lagune Télécom");
        QCOMPARE(describe(sheet.rows[1].at(1)), "number:12");
        QCOMPARE(describe(sheet.rows[2].at(0)), "empty");
        QCOMPARE(describe(sheet.rows[2].at(1)), "number:0.25");
        QCOMPARE(describe(sheet.rows[3].at(0)), "text: espacé ");
        // Column 5 lies past the last cell written in row 4; at() answers "empty" there rather
        // than failing.
        QCOMPARE(describe(sheet.rows[3].at(5)), "empty");
        QCOMPARE(sheet.rows[3].number, 4);
        QVERIFY(!sheet.date1904);
    }

    // The server runs inside the tests' process, whose C library follows the desktop's locale: on a French
    // one, the library would write "0,25" and a column width of "10,5", which no reader takes.
    void writesPointDecimalsWhateverTheLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("C") << QByteArray("C") << QByteArray("0.25");
        QTest::newRow("French desktop") << QByteArray("fr_FR.UTF-8") << QByteArray("0,25");
    }

    void writesPointDecimalsWhateverTheLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, printed);
        // Copies the current LC_ALL name into a std::string, because a later setlocale call may
        // overwrite the buffer it returned. The destructor restores it even when a QVERIFY or
        // QCOMPARE returns early.
        struct Restore
        {
            std::string locale = std::setlocale(LC_ALL, nullptr);
            ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
        } restore;
        // A missing locale fails the test instead of skipping it, so a machine without fr_FR.UTF-8
        // cannot pass silently.
        QVERIFY2(std::setlocale(LC_ALL, locale.constData()), "locale missing: scripts/install-deps generates it");
        char shown[16];
        // snprintf's %g follows LC_NUMERIC, so under the French locale it prints "0,25"; the next
        // comparison shows the switch really took effect before the writer runs.
        std::snprintf(shown, sizeof shown, "%g", 0.25);
        QCOMPARE(QByteArray(shown), printed); // the locale really is in force

        const std::string bytes = xlsxBytes([](XlsxWriter &writer) {
            // The column width 10.5 and the value 456.75 both need a decimal point; 0.25 would
            // also read back wrongly if written with a comma.
            writer.addSheet("Feuil1", {"tarif"}, {10.5});
            writer.addRow({0.25});
            writer.addRow({456.75});
        });
        const auto sheet = readFirstSheet(bytes, partLimit);
        QCOMPARE(describe(sheet.rows[1].at(0)), "number:0.25");
        QCOMPARE(describe(sheet.rows[2].at(0)), "number:456.75");
        // The width is checked in the raw worksheet part; value_or("") turns a missing part into a
        // failed match, and the XML itself is the failure message.
        const std::string xml = ZipArchive(bytes).read("xl/worksheets/sheet1.xml", partLimit).value_or("");
        QVERIFY2(QRegularExpression(R"(<col [^>]*width="\d+\.\d+")").match(QString::fromStdString(xml)).hasMatch(),
                 xml.c_str());
    }

    // clang-format off
    void readsCellForms_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("strings");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");

        // Index 1 selects the second <si>, "un", which shows the indices are zero-based.
        QTest::newRow("shared string") << "<row r='1'><c r='A1' t='s'><v>1</v></c></row>"
                                       << "<si><t>zéro</t></si><si><t>un</t></si>" << "A1" << "text:un";
        // The runs are joined without a separator (the space sits inside the first run), and the
        // <rPh> text "x" must not appear.
        QTest::newRow("rich text runs, phonetic hint left out")
            << "<row r='1'><c r='A1' t='s'><v>0</v></c></row>"
            << "<si><r><rPr><b/></rPr><t>Lagune </t></r><r><t xml:space='preserve'>Télécom</t></r><rPh><t>x</t></rPh></si>"
            << "A1" << "text:Lagune Télécom";
        // The _x000D_ escape is decoded into a carriage return between a and b.
        QTest::newRow("escaped character") << "<row r='1'><c r='A1' t='s'><v>0</v></c></row>"
                                           << "<si><t>a_x000D_b</t></si>" << "A1" << "text:a\rb";
        QTest::newRow("inline string") << "<row r='1'><c r='A1' t='inlineStr'><is><t>direct</t></is></c></row>"
                                       << "" << "A1" << "text:direct";
        QTest::newRow("formula text result") << "<row r='1'><c r='A1' t='str'><f>A2</f><v>calculé</v></c></row>"
                                             << "" << "A1" << "text:calculé";
        // A cell without t is a number, and exponent notation is accepted: 1.5E3 reads as 1500.
        QTest::newRow("number without type") << "<row r='1'><c r='A1'><v>1.5E3</v></c></row>" << "" << "A1"
                                             << "number:1500";
        QTest::newRow("boolean") << "<row r='1'><c r='A1' t='b'><v>1</v></c></row>" << "" << "A1" << "boolean:1";
        QTest::newRow("error value") << "<row r='1'><c r='A1' t='e'><v>#N/A</v></c></row>" << "" << "A1"
                                     << "error:#N/A";
        // A cell with only a style attribute and no <v> reads as empty.
        QTest::newRow("styled cell without value") << "<row r='1'><c r='A1' s='3'/></row>" << "" << "A1" << "empty";
        // AA is column 27, index 26; C1 sits at index 2, so the indexes in between stay empty, not
        // packed.
        QTest::newRow("sparse cells keep their column")
            << "<row r='1'><c r='C1'><v>3</v></c><c r='AA1'><v>27</v></c></row>" << "" << "AA1" << "number:27";
        // Cells without r take the next column after the previous cell, so the second one lands in
        // B1.
        QTest::newRow("cells without references follow on")
            << "<row><c><v>1</v></c><c><v>2</v></c></row>" << "" << "B1" << "number:2";
        // A row without r is numbered one past the previous row, so the second row becomes row 2.
        QTest::newRow("rows without numbers follow on")
            << "<row><c><v>1</v></c></row><row><c><v>2</v></c></row>" << "" << "A2" << "number:2";
        // Row 5 keeps its number 5 even though it is the only row; rows are not renumbered from 1.
        QTest::newRow("skipped row numbers kept") << "<row r='5'><c r='B5'><v>5</v></c></row>" << "" << "B5"
                                                  << "number:5";
        // Elements are matched by their namespace, so an x: prefix bound to the SpreadsheetML
        // namespace reads the same as the default one.
        QTest::newRow("prefixed elements")
            << "<x:row xmlns:x='http://schemas.openxmlformats.org/spreadsheetml/2006/main' r='1'><x:c r='A1' t='inlineStr'><x:is><x:t>préfixé</x:t></x:is></x:c></x:row>"
            << "" << "A1" << "text:préfixé";
    }
    // clang-format on

    void readsCellForms()
    {
        QFETCH(QString, rows);
        QFETCH(QString, strings);
        QFETCH(QString, reference);
        QFETCH(QString, expected);

        // The sharedStrings part is added only for rows that set strings; the others run on a
        // package without that part.
        std::vector<std::pair<std::string, std::string>> extra;
        if (!strings.isEmpty())
            extra.push_back(sharedStrings(strings.toStdString()));
        const auto sheet = readFirstSheet(packageWithSheet(sheetXml(rows.toStdString()), extra), partLimit);

        // section() keeps the text before the first digit: "AA1" gives letters "AA" and row number
        // 1.
        const auto letters = reference.section(QRegularExpression("\\d"), 0, 0);
        const int rowNumber = reference.mid(letters.size()).toInt();
        std::size_t column = 0;
        // Bijective base 26 with A=1 and Z=26: "AA" gives 1*26+1 = 27, and column - 1 is the
        // zero-based index 26 used by at(). Only upper-case letters work here.
        for (const auto letter : letters)
            column = column * 26 + static_cast<std::size_t>(letter.unicode() - 'A' + 1);
        // Rows are looked up by number, not position, because a sheet starting at row 5 puts that
        // row at index 0.
        const auto row = std::find_if(sheet.rows.begin(), sheet.rows.end(),
                                      [&](const SheetRow &candidate) { return candidate.number == rowNumber; });
        QVERIFY(row != sheet.rows.end());
        QCOMPARE(describe(row->at(column - 1)), expected);
    }

    void takesTheFirstSheetOfTheWorkbook()
    {
        // The workbook lists sheet2.xml first; its relationship target is absolute.
        const std::string workbook =
            "<?xml version='1.0'?><workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' "
            "xmlns:rel='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
            "<workbookPr date1904='1'/><sheets><sheet name='Premier' sheetId='2' rel:id='rId9'/><sheet name='Second' "
            "sheetId='1' rel:id='rId1'/></sheets></workbook>";
        // rId1 points at the relative worksheets/sheet1.xml and rId9 at the absolute
        // /xl/worksheets/sheet2.xml. The first <sheet> in document order carries sheetId 2, so
        // order, not sheetId, must choose the sheet, and the leading slash must resolve from the
        // package root.
        const std::pair<std::string, std::string> rels{
            "xl/_rels/workbook.xml.rels",
            "<?xml version='1.0'?><Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
            "<Relationship Id='rId1' "
            "Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' "
            "Target='worksheets/sheet1.xml'/>"
            "<Relationship Id='rId9' "
            "Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' "
            "Target='/xl/worksheets/sheet2.xml'/>"
            "</Relationships>"};
        const std::pair<std::string, std::string> second{
            "xl/worksheets/sheet2.xml",
            sheetXml("<row r='1'><c r='A1' t='inlineStr'><is><t>premier</t></is></c></row>")};
        // The package's own sheet holds the number 2; reading "text:premier" shows the reader
        // followed rId9 instead.
        const auto bytes =
            packageWithSheet(sheetXml("<row r='1'><c r='A1'><v>2</v></c></row>"), {rels, second}, workbook);
        const auto sheet = readFirstSheet(bytes, partLimit);
        QCOMPARE(sheet.rows.size(), 1u);
        QCOMPARE(describe(sheet.rows[0].at(0)), "text:premier");
        // date1904='1' on workbookPr is passed on to the caller.
        QVERIFY(sheet.date1904);
    }

    // clang-format off
    void rejectsWhatIsNotAWorkbook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The row BadWorkbook should report: 0 when the fault belongs to no row.
        QTest::addColumn<int>("row");

        QTest::newRow("plain text") << QByteArray("origine;destination\n") << 0;
        QTest::newRow("empty upload") << QByteArray() << 0;
        // Both helpers turn std::string bytes into QByteArray, since the data column is a
        // QByteArray.
        const auto zip = [](const std::vector<std::pair<std::string, std::string>> &entries) {
            const auto bytes = zipBytes(entries);
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        };
        const auto package = [](const std::string &sheet, const std::string &workbook = {}) {
            const auto bytes = packageWithSheet(sheet, {}, workbook);
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        };
        QTest::newRow("zip without workbook") << zip({{"notes.txt", "bonjour"}}) << 0;
        QTest::newRow("workbook without sheets")
            << package(sheetXml(""),
                       "<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheets/></workbook>")
            << 0;
        // The sheet refers to rId7, but the package has no relationship with that id.
        QTest::newRow("sheet relationship unknown")
            << package(sheetXml(""),
                       "<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' xmlns:r='r'><sheets><sheet r:id='rId7'/></sheets></workbook>")
            << 0;
        QTest::newRow("malformed sheet XML") << package("<worksheet><sheetData><row>") << 0;
        // Index 4 with no sharedStrings part at all; the error names row 3, where the cell is.
        QTest::newRow("shared string out of range") << package(sheetXml("<row r='3'><c r='B3' t='s'><v>4</v></c></row>"))
                                                    << 3;
        // A comma decimal is refused, not read as 12.5, whatever the process locale.
        QTest::newRow("unreadable number") << package(sheetXml("<row r='2'><c r='A2'><v>12,5</v></c></row>")) << 2;
        // Row 2 after row 4 breaks ascending order; the error names row 2, the row that breaks it.
        QTest::newRow("rows out of order")
            << package(sheetXml("<row r='4'><c r='A4'><v>1</v></c></row><row r='2'><c r='A2'><v>1</v></c></row>"))
            << 2;
    }
    // clang-format on

    void rejectsWhatIsNotAWorkbook()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        try {
            // The QByteArray is viewed through a string_view, not copied; bytes outlives the call.
            readFirstSheet(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), partLimit);
            // Reached only if nothing was thrown; the catch below then checks the reported row and
            // that the message is not empty.
            QFAIL("accepted");
        } catch (const BadWorkbook &error) {
            QCOMPARE(error.row(), row);
            QVERIFY(!std::string(error.what()).empty());
        }
    }

    void refusesPartsThatUnpackTooLarge()
    {
        // 3 MB of zeros compress to a few kilobytes: the limit is on what they unpack to.
        const auto bytes = packageWithSheet(sheetXml(std::string(3 * 1024 * 1024, ' ')));
        // Far smaller than the 3 MiB it unpacks to, which shows the limit applies to the unpacked
        // size, not the upload.
        QVERIFY(bytes.size() < 100 * 1024);
        // With a 1 MiB limit the 3 MiB part throws WorkbookTooLarge; with 4 MiB the same bytes
        // read as a sheet with no rows.
        QVERIFY_THROWS_EXCEPTION(WorkbookTooLarge, readFirstSheet(bytes, 1024 * 1024));
        QCOMPARE(readFirstSheet(bytes, 4 * 1024 * 1024).rows.size(), 0u);
    }

    // clang-format off
    void cdrFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("sequence");

        // NodeKind values go through int because the data column is an int.
        const int msc = static_cast<int>(NodeKind::Msc);
        const int ggsn = static_cast<int>(NodeKind::Ggsn);
        // Sequence -1 in a row means the name must be refused; "000123" parses to 123.
        QTest::newRow("plain") << "MSC01_20240301_000123.dat" << msc << "MSC01" << 123;
        // Surrounding spaces are trimmed, and 29 February 2024 is a real day.
        QTest::newRow("spaces around") << "  GGSN12_20240229_999999.dat " << ggsn << "GGSN12" << 999999;
        // A CCN name is refused when an MSC name is expected.
        QTest::newRow("other node type") << "CCN01_20240301_000123.dat" << msc << "" << -1;
        // 2023 is not a leap year, so 20230229 is refused.
        QTest::newRow("not a calendar day") << "MSC01_20230229_000001.dat" << msc << "" << -1;
        // The sequence needs exactly six digits; five are refused.
        QTest::newRow("short sequence") << "MSC01_20240301_00123.dat" << msc << "" << -1;
        QTest::newRow("other extension") << "MSC01_20240301_000123.csv" << msc << "" << -1;
        QTest::newRow("lower case") << "msc01_20240301_000123.dat" << msc << "" << -1;
        QTest::newRow("letters in node number") << "MSCA1_20240301_000123.dat" << msc << "" << -1;
    }
    // clang-format on

    void cdrFileNames()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, node);
        QFETCH(int, sequence);

        const auto parsed = CdrFileName::parse(text.toStdString(), static_cast<NodeKind>(kind));
        QCOMPARE(parsed.has_value(), sequence >= 0);
        if (parsed) {
            QCOMPARE(QString::fromStdString(parsed->node), node);
            QCOMPARE(parsed->sequence, sequence);
            // text() rebuilds the name from its parts, padding the sequence back to six digits, so
            // it equals the trimmed input.
            QCOMPARE(QString::fromStdString(parsed->text()), text.trimmed());
        }
    }

    // clang-format off
    void months_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("month text") << "text" << "2024-03" << "2024-03";
        // Surrounding spaces are trimmed, and MM/YYYY is turned into YYYY-MM.
        QTest::newRow("french month text") << "text" << " 03/2024 " << "2024-03";
        QTest::newRow("month 13") << "text" << "2024-13" << "";
        QTest::newRow("day included") << "text" << "2024-03-01" << "";
        // firstMonthFrom gives the first month starting on or after the date: 01/03 stays March,
        // 15/03 moves to April, and 02/12/2023 rolls over to 2024-01.
        QTest::newRow("first of month") << "from" << "01/03/2024" << "2024-03";
        QTest::newRow("mid-month starts next month") << "from" << "15/03/2024" << "2024-04";
        QTest::newRow("december rolls over") << "from" << "02/12/2023" << "2024-01";
        QTest::newRow("not a day") << "from" << "31/02/2024" << "";
        // A date still holding the input mask's dashes is refused, not partly read.
        QTest::newRow("partly typed mask") << "from" << "12/0-/----" << "";
        QTest::newRow("ISO order") << "from" << "2024-03-01" << "";
        // The same month comes from two different serials, depending on whether the 1900 or the
        // 1904 date system is chosen.
        QTest::newRow("serial 1900") << "serial" << "45352" << "2024-03";
        QTest::newRow("serial 1904") << "serial1904" << "43890" << "2024-03";
        QTest::newRow("serial zero") << "serial" << "0" << "";
    }
    // clang-format on

    void months()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);

        std::optional<std::string> month;
        if (function == "text")
            month = parseMonthText(input.toStdString());
        else if (function == "from")
            month = firstMonthFrom(input.toStdString());
        else
            month = monthOfSerial(input.toDouble(), function == "serial1904");
        // value_or("") maps a refusal onto the empty expected string.
        QCOMPARE(QString::fromStdString(month.value_or("")), expected);
    }

    void findsGapsPerNodeAndDay()
    {
        MissingFileCheck check;
        // MSC01 on 20240301 has gaps 3–5 (after 2) and 8 (after 7); the repeated 6 adds none.
        for (const int sequence : {1, 2, 6, 6, 7, 9})
            check.add({"MSC01", "20240301", sequence});
        // On 20240302, 4 then 8 leaves 5–7 missing.
        for (const int sequence : {4, 8})
            check.add({"MSC01", "20240302", sequence});
        check.add({"MSC02", "20240301", 3}); // a lone file leaves no gap

        const auto gaps = check.gaps();
        // Three gaps, ordered by node, then day, then sequence, which is why gaps[2] is the
        // 20240302 one.
        QCOMPARE(gaps.size(), 3u);
        QCOMPARE(gaps[0].before.text(), "MSC01_20240301_000002.dat");
        QCOMPARE(gaps[0].after.text(), "MSC01_20240301_000006.dat");
        QCOMPARE(gaps[0].firstMissing(), 3);
        QCOMPARE(gaps[0].lastMissing(), 5);
        QCOMPARE(gaps[1].firstMissing(), 8);
        QCOMPARE(gaps[1].lastMissing(), 8);
        QCOMPARE(gaps[2].before.day, "20240302");
        // 3 + 1 + 3: sequences 3–5, 8 and 5–7.
        QCOMPARE(missingFileCount(gaps), 3u + 1u + 3u);
    }
};

QTEST_GUILESS_MAIN(TestDevserverXlsx)
#include "tst_devserver_xlsx.moc"
