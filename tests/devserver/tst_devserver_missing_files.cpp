// The missing-file check over HTTP: node exports in, a spreadsheet of missing files out.

#include "demo/demo_data.h"
#include "in_process_dev_server.h"
#include "test_workbooks.h"
#include "xlsx/xlsx_reader.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using devserver::CellValue;

namespace {

// Account created in initTestCase and used to sign in; every request in this class carries the
// token it yields.
const std::string matricule = "N0001";
const std::string password = "controle";
// The media type of an .xlsx file, expected on every successful report.
const std::string xlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Builds one node export in memory: each name becomes a one-cell row under the header, so with the
// default header the first name lands on spreadsheet row 2. Passing {} as the header gives a
// workbook with no header row.
std::string exportWorkbook(const std::vector<std::string> &names, const std::vector<std::string> &header = {"Fichier"})
{
    Rows rows;
    for (const auto &name : names)
        rows.push_back({name});
    return workbookBytes(header, rows);
}

// The report's rows as "cell|cell|...", the header row first.
QStringList reportRows(const std::string &bytes)
{
    QStringList rows;
    // The second argument caps what the reader accepts at 64 MiB (67108864 bytes). Only the first
    // sheet is read, so a report spread over several sheets would fail these comparisons.
    for (const auto &row : devserver::readFirstSheet(bytes, 64 * 1024 * 1024).rows) {
        QStringList cells;
        for (const auto &cell : row.cells)
            cells << (cell.kind == devserver::Cell::Kind::Number ? QString::number(cell.number) : q(cell.text));
        rows << cells.join('|');
    }
    return rows;
}

// The report's header row as reportRows joins it: six columns, which every report has, even when
// nothing is missing.
const QString header = "Noeud|Jour|Séquence manquante|Fichier attendu|Fichier précédent|Fichier suivant";

} // namespace

class TestDevserverMissingFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One server and one token serve every test function, so the tests must not depend on each
    // other's order beyond sharing this sign-in.
    void initTestCase()
    {
        _server = std::make_unique<InProcessDevServer>();
        _server->addUser(matricule, password);
        _token = _server->signIn(matricule, password);
    }

    void cleanupTestCase() { _server.reset(); }

    void reportsEachMissingFile()
    {
        // MSC01 on 1 March has 1, 2 and 5, so 3 and 4 are missing; each lists 2 as the file before
        // and 5 as the file after. MSC02 has 1 and 2 and gives no row. On 2 March, 12 comes before
        // 10 in the input, yet 11 is still found, so sequences are sorted before gaps are sought.
        const auto reply = check("msc", {exportWorkbook({"MSC01_20240301_000001.dat", "MSC01_20240301_000002.dat",
                                                         "MSC01_20240301_000005.dat", "MSC02_20240301_000001.dat",
                                                         "MSC02_20240301_000002.dat", "MSC01_20240302_000012.dat",
                                                         "MSC01_20240302_000010.dat"})});
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->get_header_value("Content-Type")), q(xlsxType));
        QCOMPARE(q(reply->get_header_value("Content-Disposition")), "attachment; filename=\"missing_file.xlsx\"");
        // Days are shown as dd/mm/yyyy, and rows are grouped by node, then day, then sequence.
        QCOMPARE(
            reportRows(reply->body),
            QStringList(
                {header,
                 "MSC01|01/03/2024|3|MSC01_20240301_000003.dat|MSC01_20240301_000002.dat|MSC01_20240301_000005.dat",
                 "MSC01|01/03/2024|4|MSC01_20240301_000004.dat|MSC01_20240301_000002.dat|MSC01_20240301_000005.dat",
                 "MSC01|02/03/2024|11|MSC01_20240302_000011.dat|MSC01_20240302_000010.dat|MSC01_20240302_000012.dat"}));
    }

    void mergesSeveralExports()
    {
        // The halves of one day's list in two workbooks, one name in both, the second without a header.
        const auto reply =
            check("ccn", {exportWorkbook({"CCN07_20240229_000001.dat", "CCN07_20240229_000003.dat"}),
                          exportWorkbook({"CCN07_20240229_000003.dat", "CCN07_20240229_000006.dat"}, {})});
        // Merged, the day holds 1, 3 and 6. This gives 2 between 1 and 3, and 4 and 5 between 3
        // and 6. The name present in both workbooks yields no extra rows, and 29 February 2024 is
        // accepted as a leap day.
        QCOMPARE(reply->status, 200);
        QCOMPARE(
            reportRows(reply->body),
            QStringList(
                {header,
                 "CCN07|29/02/2024|2|CCN07_20240229_000002.dat|CCN07_20240229_000001.dat|CCN07_20240229_000003.dat",
                 "CCN07|29/02/2024|4|CCN07_20240229_000004.dat|CCN07_20240229_000003.dat|CCN07_20240229_000006.dat",
                 "CCN07|29/02/2024|5|CCN07_20240229_000005.dat|CCN07_20240229_000003.dat|CCN07_20240229_000006.dat"}));
    }

    // clang-format off
    void nothingMissing_data()
    {
        QTest::addColumn<int>("workbooks");
        QTest::newRow("no workbook") << 0;
        QTest::newRow("complete export") << 1;
    }
    // clang-format on

    void nothingMissing()
    {
        QFETCH(int, workbooks);
        std::vector<std::string> parts;
        // With zero workbooks the request has no file part at all, and the answer must still be
        // 200 with a header-only report.
        for (int i = 0; i < workbooks; ++i)
            parts.push_back(exportWorkbook({"AIR01_20240301_000001.dat", "AIR01_20240301_000002.dat"}));
        const auto reply = check("air", parts);
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->get_header_value("Content-Type")), q(xlsxType));
        QCOMPARE(reportRows(reply->body), QStringList{header});
    }

    // clang-format off
    void acceptsTheAppsMultipart_data()
    {
        QTest::addColumn<int>("workbooks");
        QTest::newRow("empty list of files") << 0;
        QTest::newRow("two files") << 2;
    }
    // clang-format on

    void acceptsTheAppsMultipart()
    {
        // Qt's own multipart encoder, as the app sends it: with no file, the body is only the closing
        // boundary, which is still a request to answer.
        QFETCH(int, workbooks);
        // The sequences 1 and 3 leave only 2 missing. Two copies of this workbook must still give
        // one row, which shows that duplicates are merged.
        const auto workbook = exportWorkbook({"GGSN01_20240301_000001.dat", "GGSN01_20240301_000003.dat"});
        // Declared before the reply, so the reply is destroyed first, while its manager still
        // exists.
        QNetworkAccessManager manager;
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (int i = 0; i < workbooks; ++i) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QString("form-data; name=\"files\"; filename=\"export%1.xlsx\"").arg(i));
            part.setHeader(QNetworkRequest::ContentTypeHeader, "application/xlsx");
            part.setBody(QByteArray(workbook.data(), static_cast<qsizetype>(workbook.size())));
            multipart->append(part);
        }
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1/api/v1/ggsn").arg(_server->port())));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(_token));
        // The reply owns the multipart through setParent, so the multipart outlives the upload and
        // is freed with the reply.
        std::unique_ptr<QNetworkReply> reply(manager.post(request, multipart));
        multipart->setParent(reply.get());
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits up to 10 s for the in-process server. A timeout fails here, before the status is
        // read.
        QVERIFY(finished.wait(10000));

        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const auto bytes = reply->readAll().toStdString();
        // Zero workbooks gives only the header. Two workbooks give the header plus the row for
        // sequence 2.
        QCOMPARE(reportRows(bytes).size(), workbooks == 0 ? 1 : 2);
    }

    // clang-format off
    void eachNodeKind_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("kind");
        QTest::newRow("msc") << "msc" << static_cast<int>(devserver::NodeKind::Msc);
        QTest::newRow("ccn") << "ccn" << static_cast<int>(devserver::NodeKind::Ccn);
        QTest::newRow("ggsn") << "ggsn" << static_cast<int>(devserver::NodeKind::Ggsn);
        QTest::newRow("air") << "air" << static_cast<int>(devserver::NodeKind::Air);
    }
    // clang-format on

    void eachNodeKind()
    {
        QFETCH(QString, word);
        QFETCH(int, kind);
        // The demo export of each node kind, as the sample workbooks carry it.
        const auto reply = check(word.toStdString(),
                                 {exportWorkbook(devserver::demoNodeExport(static_cast<devserver::NodeKind>(kind)))});
        QCOMPARE(reply->status, 200);
        const auto rows = reportRows(reply->body);
        QCOMPARE(rows.size(), 1 + 6); // the header, then 1 + 3 + 0 + 2 missing files
        // Node names begin with the kind in capitals, for example "GGSN", so a row from another
        // kind would fail here.
        for (const auto &row : rows.mid(1))
            QVERIFY2(row.startsWith(word.toUpper()), qPrintable(row));
    }

    // clang-format off
    void refusedExports_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("bytes");
        // The expected row is 1-based with the header as row 1, so the first name is row 2. Row 0
        // with an empty column means the error points at no cell.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");

        const auto bytes = [](const std::string &workbook) {
            return QByteArray(workbook.data(), static_cast<qsizetype>(workbook.size()));
        };
        QTest::newRow("file of another node kind")
            << "msc" << bytes(exportWorkbook({"MSC01_20240301_000001.dat", "CCN01_20240301_000002.dat"})) << 3 << "A";
        QTest::newRow("malformed name after the header")
            << "ggsn" << bytes(exportWorkbook({"GGSN01_20240301_1.dat"})) << 2 << "A";
        QTest::newRow("number instead of a name")
            << "air" << bytes(workbookBytes({"Fichier"}, {{std::string("AIR01_20240301_000001.dat")}, {42.0}})) << 3 << "A";
        // Plain text instead of a spreadsheet is refused as a whole file, so no row or column is
        // reported.
        QTest::newRow("not a workbook") << "msc" << QByteArray("MSC01_20240301_000001.dat\n") << 0 << "";
    }
    // clang-format on

    void refusedExports()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        QFETCH(QString, column);

        // A valid workbook for the same kind is sent first. Then the 400 and the "file" field must
        // come from the second upload, and one bad file rejects the whole request.
        const auto good = exportWorkbook({word.toUpper().toStdString() + "01_20240301_000001.dat"});
        const auto reply = _server->client().Post(
            "/api/v1/" + word.toStdString(), bearer(_token),
            httplib::MultipartFormDataItems{filePart("files", good, "bon.xlsx"),
                                            filePart("files", bytes.toStdString(), "export du jour.xlsx")});
        QVERIFY(reply);
        QCOMPARE(reply->status, 400);
        QCOMPARE(errorCode(reply), "bad_workbook");
        const auto data = errorData(reply);
        QCOMPARE(data.at("row").get<int>(), row);
        QCOMPARE(q(data.at("column").get<std::string>()), column);
        // The error names the upload by the filename sent in its part, spaces included.
        QCOMPARE(q(data.at("file").get<std::string>()), "export du jour.xlsx");
    }

    void tooManyMissingFiles()
    {
        // Two days with only their first and last sequence numbers: nearly two million missing files,
        // more than one sheet holds.
        const auto reply = check("msc", {exportWorkbook({"MSC01_20240301_000000.dat", "MSC01_20240301_999999.dat",
                                                         "MSC01_20240302_000000.dat", "MSC01_20240302_999999.dat"})});
        QCOMPARE(reply->status, 400);
        QCOMPARE(errorCode(reply), "too_many_missing");
        // Each day is missing 000001 through 999998, which is 999998 files; two days give 1999996.
        // That is more than a sheet's 1048576 rows, although each day alone would fit, so the
        // count is checked over the whole report.
        QCOMPARE(errorData(reply).at("count").get<int>(), 2 * 999998);
    }

    // clang-format off
    void unknownNodeWords_data()
    {
        QTest::addColumn<QString>("path");
        // Paths are matched exactly and case-sensitively. An unknown kind, capitals, an empty word
        // or an extra segment all get 404 despite a valid token and body.
        QTest::newRow("other node") << "/api/v1/sgsn";
        QTest::newRow("capitals") << "/api/v1/MSC";
        QTest::newRow("empty word") << "/api/v1/";
        QTest::newRow("deeper path") << "/api/v1/msc/extra";
    }
    // clang-format on

    void unknownNodeWords()
    {
        QFETCH(QString, path);
        const auto reply = _server->client().Post(
            path.toStdString(), bearer(_token), httplib::MultipartFormDataItems{filePart("files", exportWorkbook({}))});
        QVERIFY(reply);
        QCOMPARE(reply->status, 404);
        QCOMPARE(errorCode(reply), "not_found");
    }

private:
    // Sends each workbook as its own "files" part, authenticated with the shared token. The result
    // is falsy if the request fails, so callers that skip QVERIFY rely on the server answering.
    httplib::Result check(const std::string &word, const std::vector<std::string> &workbooks)
    {
        httplib::MultipartFormDataItems parts;
        for (const auto &workbook : workbooks)
            parts.push_back(filePart("files", workbook));
        return _server->client().Post("/api/v1/" + word, bearer(_token), parts);
    }

    std::unique_ptr<InProcessDevServer> _server;
    std::string _token;
};

QTEST_GUILESS_MAIN(TestDevserverMissingFiles)
#include "tst_devserver_missing_files.moc"
