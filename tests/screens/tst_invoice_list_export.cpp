/*
 * Exports the invoice list to an .xlsx workbook through the page's export button and checks the
 * file left on disk. ScreenTest serves a scripted invoice list, opens the facturations page and
 * provides scripted file dialogs, a file opener and the message bar; each test picks or cancels a
 * path in the dialog before clicking export. The workbook is read back twice: by devserver's sheet
 * and zip readers for cell kinds and raw XML, and by openpyxl in the system Python as a second
 * reader. initTestCase fixes a French C locale and a clock, so number formatting and the suggested
 * file name are the same on every run.
 */
#include "components/feedback/message_bar.h"
#include "components/table/my_table.h"
#include "hardening/disk_full_after.h"
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/clock.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

namespace {

// Every figure is set, so this row checks a number cell in each numeric column; the currency XOF
// overrides the default.
const InvoiceJson call{.id = "f1",
                       .numero = "1",
                       .origine = "ORANGE",
                       .destination = "Vantelco",
                       .service = "Voix",
                       .mois = "2024-01",
                       .type = "call",
                       .nombreCall = 120,
                       .volume = 300.5,
                       .tarif = 0.5,
                       .montant = 150000,
                       .devise = "XOF"};
// Destination and month are left to InvoiceJson's defaults, which the exported row shows; call
// count and volume are empty.
const InvoiceJson sms{.id = "f2",
                      .numero = "2",
                      .origine = "Éthio Télécom",
                      .service = "SMS",
                      .type = "sms",
                      .nombreCall = {},
                      .nombreSms = 9120,
                      .volume = {},
                      .tarif = 0.05,
                      .montant = 456.75,
                      .devise = "EUR"};
// Every figure is empty, so its row checks that missing numbers become empty cells rather than
// zeros; the remaining fields come from the defaults.
const InvoiceJson noFigures{
    .id = "f3", .numero = "3", .origine = "MOOV", .nombreCall = {}, .volume = {}, .tarif = {}, .montant = {}};

// Upper bound passed to the readers for one archive entry, 50 MiB.
constexpr std::size_t maxPart = 50 * 1024 * 1024;

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty expected content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Raw text of one entry of the workbook's zip archive, or an empty string when read returns
// nothing, in which case the callers' searches find no match.
std::string part(const QByteArray &workbook, const std::string &name)
{
    const devserver::ZipArchive archive(std::string_view(workbook.constData(), size_t(workbook.size())));
    return archive.read(name, maxPart).value_or(std::string());
}

// The sheet's rows as a second, standard reader sees them (openpyxl): a damaged workbook fails to load there.
// The system's Python, which has the module from the distribution (a developer's own Python may not).
QJsonArray openpyxlRows(const QString &path)
{
    // Prints the active sheet's rows as JSON, with Python None cells as null. A failed load logs
    // Python's error output as a warning and leaves stdout empty, so the returned array is empty
    // and the size check after it fails.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys, openpyxl\n"
                                                       "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                       "print(json.dumps([list(row) for row in sheet.values]))"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning().noquote() << "openpyxl:" << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

// The invoice list exported to an Excel workbook, read back with the stand-in backend's own reader.
class TestInvoiceListExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void workbookHoldsTheListAsShown();
    void cancelledWritesNothing();
    void failedSaveSaysSoAndLeavesNoFile_data();
    void failedSaveSaysSoAndLeavesNoFile();
    void buttonOnlyWithAList();

private:
    QPushButton *exportButton() const
    {
        return findByAccessibleName<QPushButton>(_screens->page(), QStringLiteral("Exporter (Excel)"));
    }
    void openWith(const std::string &list);

    std::unique_ptr<ScreenTest> _screens;
    std::unique_ptr<QTemporaryDir> _folder; // a new one for each test
};

void TestInvoiceListExport::initTestCase()
{
    // As the application runs on a French desktop: QApplication has set the C library's locale from the
    // environment, and "0,25" is what printf writes there. The export must write "0.25" all the same.
    QVERIFY2(std::setlocale(LC_ALL, "fr_FR.UTF-8"), "locale missing: scripts/install-deps generates it");
    // The fixed date is what makes the suggested name factures_2024-01-31.xlsx.
    Clock::setSource([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
}

void TestInvoiceListExport::init()
{
    _screens = std::make_unique<ScreenTest>();
    // A fresh temporary folder per test, so the file-count checks see only what that test wrote;
    // replacing the pointer deletes the previous folder.
    _folder = std::make_unique<QTemporaryDir>();
}

void TestInvoiceListExport::cleanup()
{
    _screens.reset();
}

void TestInvoiceListExport::openWith(const std::string &list)
{
    // The reply is set before the page opens, and the wait on the upload button marks the page as
    // loaded.
    _screens->server().reply("GET", "/api/v1/factures", 200, list, "application/json; charset=utf-8");
    _screens->open("facturations");
    QTRY_VERIFY(_screens->page() && findByAccessibleName<QPushButton>(_screens->page(), "Upload un fichier"));
}

void TestInvoiceListExport::workbookHoldsTheListAsShown()
{
    openWith(invoiceList({call, sms, noFigures}));
    QVERIFY(exportButton());
    // Beside the bulk download, on the same line.
    QCOMPARE(exportButton()->y(), findByAccessibleName<QPushButton>(_screens->page(), "Telecharger les factures")->y());

    // Sorted by origin, descending: the workbook follows the order shown.
    auto *table = _screens->page()->findChild<MyTable *>(QStringLiteral("invoiceTable"));
    QHeaderView *header = table->horizontalHeader();
    // x = 12 lands in the first header section, origin. After the two clicks the rows run call,
    // noFigures, then sms last, so the accented É is collated like E and not by its code point.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(12, header->height() / 2));

    const QString path = _folder->filePath(QStringLiteral("liste.xlsx"));
    // The dialog's answer is scripted before the click that opens it.
    _screens->dialogs().choose(path);
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    QTRY_COMPARE(_screens->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    // Waiting for the outer depth to return to 1 makes sure nothing is left stacked over the page
    // before the file is checked.
    QTRY_COMPARE(_screens->outer()->depth(), 1);

    const ScriptedFileDialogs::Request asked = _screens->dialogs().requests().last();
    QCOMPARE(asked.kind, ScriptedFileDialogs::Kind::SaveFile);
    // Built from the fixed clock's date.
    QCOMPARE(asked.suggestedName, QStringLiteral("factures_2024-01-31.xlsx"));
    QCOMPARE(asked.filter, (FileTypeFilter{QStringLiteral("Fichiers XLSX"), {QStringLiteral("*.xlsx")}}));

    const QByteArray workbook = readAll(path);
    const devserver::Sheet sheet = devserver::readFirstSheet({workbook.constData(), size_t(workbook.size())}, maxPart);
    QCOMPARE(sheet.rows.size(), size_t(4));
    using Kind = devserver::Cell::Kind;
    // Renders each cell as text, using QString::number for numbers so 0.5 stays 0.5, and showing
    // empty cells as <vide>. It pads to ten columns because a row ending in empty cells may hold
    // fewer cells.
    const auto texts = [](const devserver::SheetRow &row) {
        QStringList shown;
        for (const devserver::Cell &cell : row.cells)
            shown.append(cell.kind == Kind::Text     ? QString::fromStdString(cell.text)
                         : cell.kind == Kind::Number ? QString::number(cell.number)
                                                     : QStringLiteral("<vide>"));
        while (shown.size() < 10)
            shown.append(QStringLiteral("<vide>"));
        return shown;
    };
    // The header row, then the three invoices in the sorted order.
    QCOMPARE(texts(sheet.rows[0]), QStringList({"Origine", "Destination", "service", "Mois", "type", "Nombre", "Tarif",
                                                "Montant", "Devise", "Volume Minutes"}));
    QCOMPARE(texts(sheet.rows[1]),
             QStringList({"ORANGE", "Vantelco", "Voix", "2024-01", "call", "120", "0.5", "150000", "XOF", "300.5"}));
    QCOMPARE(texts(sheet.rows[2]), QStringList({"MOOV", "Vantelco", "Voix", "2024-01", "call", "<vide>", "<vide>",
                                                "<vide>", "EUR", "<vide>"}));
    QCOMPARE(texts(sheet.rows[3]), QStringList({"Éthio Télécom", "Vantelco", "SMS", "2024-01", "sms", "9120", "0.05",
                                                "456.75", "EUR", "<vide>"}));
    // Figures are numbers, words are texts.
    for (const std::size_t column : {5, 6, 7, 9})
        QCOMPARE(sheet.rows[1].at(column).kind, Kind::Number);
    for (const std::size_t column : {0, 3, 4, 8})
        QCOMPARE(sheet.rows[1].at(column).kind, Kind::Text);
    // noFigures' Montant is an empty cell, not a zero and not empty text.
    QCOMPARE(sheet.rows[2].at(7).kind, Kind::Empty);
    // A standard reader loads it and sees the same figures as numbers, to the last digit.
    const QJsonArray standard = openpyxlRows(path);
    // The header plus three rows, as in the devserver read; getting 4 also proves the load
    // succeeded, since a failure yields an empty array.
    QCOMPARE(standard.size(), 4);
    QCOMPARE(standard.at(1).toArray().toVariantList(),
             QVariantList({"ORANGE", "Vantelco", "Voix", "2024-01", "call", 120, 0.5, 150000, "XOF", 300.5}));
    QCOMPARE(standard.at(3).toArray().toVariantList(),
             QVariantList({"Éthio Télécom", "Vantelco", "SMS", "2024-01", "sms", 9120, 0.05, 456.75, "EUR", QVariant::fromValue(nullptr)}));

    // The header is bold and stays in view; the columns are sized to their content.
    const std::string sheetXml = part(workbook, "xl/worksheets/sheet1.xml");
    // ySplit="1" together with state="frozen" pins the first row.
    QVERIFY(sheetXml.find(R"(ySplit="1")") != std::string::npos);
    QVERIFY(sheetXml.find(R"(state="frozen")") != std::string::npos);
    QVERIFY(sheetXml.find(R"(<col min="1" max="1" width="15.)") != std::string::npos);   // "Éthio Télécom" + 2
    QVERIFY(sheetXml.find(R"(<col min="10" max="10" width="16.)") != std::string::npos); // "Volume Minutes" + 2
    const std::string styles = part(workbook, "xl/styles.xml");
    // A bold font entry in the styles, which the header uses.
    QVERIFY(styles.find("<b/>") != std::string::npos);

    // The bar's action opens the workbook.
    QTest::mouseClick(MessageBar::current()->actionButton(), Qt::LeftButton);
    // The action hands exactly the saved path to the recording opener.
    QCOMPARE(_screens->opener().openedFiles(), QStringList{path});
}

void TestInvoiceListExport::cancelledWritesNothing()
{
    openWith(invoiceList({call}));
    // The cancel is scripted before the click.
    _screens->dialogs().cancel();
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    QTRY_COMPARE(_screens->dialogs().requests().size(), 1);
    QTRY_COMPARE(_screens->outer()->depth(), 1);
    // A short wait after the dialog closes gives a late message time to appear before the bar is
    // checked empty.
    QTest::qWait(50);
    QCOMPARE(_screens->messageBar(), QString());
    // Hidden files count too, so a temporary file left behind would fail the check.
    QVERIFY(QDir(_folder->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// clang-format off
void TestInvoiceListExport::failedSaveSaysSoAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << "liste.xlsx" << true;
    // The subfolder "parti" does not exist, so this save fails without any disk-full simulation.
    QTest::newRow("folder gone") << "parti/liste.xlsx" << false;
}
// clang-format on

void TestInvoiceListExport::failedSaveSaysSoAndLeavesNoFile()
{
    QFETCH(QString, name);
    QFETCH(bool, diskFull);
    openWith(invoiceList({call, sms, noFigures}));
    // An earlier file with the target's name, which the failed save must leave as it was.
    const QString earlierPath = _folder->filePath(QStringLiteral("liste.xlsx"));
    {
        QFile earlier(earlierPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier workbook");
    }
    _screens->dialogs().choose(_folder->filePath(name));
    {
        // The simulation exists only inside this block and only in the disk-full row, so it has
        // ended before the folder is inspected.
        std::optional<DiskFullAfter> full;
        if (diskFull)
            full.emplace(200);
        QTest::mouseClick(exportButton(), Qt::LeftButton);
        QTRY_COMPARE(_screens->messageBar(), QStringLiteral("Le fichier n'a pas pu être enregistré"));
    }
    QTRY_COMPARE(_screens->outer()->depth(), 1);
    // The earlier file is untouched and nothing else was left in the folder.
    QCOMPARE(readAll(earlierPath), QByteArray("earlier workbook"));
    // Only the earlier file remains: no temporary or partial file, and in the folder-gone row no
    // subfolder was created.
    QCOMPARE(QDir(_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"liste.xlsx"});
}

void TestInvoiceListExport::buttonOnlyWithAList()
{
    // An empty JSON array is served, so the page loads with no rows.
    openWith("[]");
    QVERIFY(!exportButton());
}

QTEST_MAIN(TestInvoiceListExport)
#include "tst_invoice_list_export.moc"
