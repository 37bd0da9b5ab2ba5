/*
 * Tests the invoice, upload, address-check and password API calls against a recording HTTP server,
 * checking both what each call sends and how it decodes the reply. Each slot primes the server
 * with a canned reply for a method and a path pattern, awaits the call's task, then inspects the
 * outcome and the last recorded request. `init` clears the request log before every slot and
 * registers a session for every slot except the one that checks for its absence, which is why that
 * slot is declared first. Upload fixtures are written into one temporary directory that all slots
 * share.
 */
#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/search_model.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/recording_server.h"
#include "support/zip_archive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The invoice, upload, address-check and password operations, as the backend receives them.
class TestApiOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void everyOperationNeedsASession_data();
    void everyOperationNeedsASession();
    void getFacturesQuery_data();
    void getFacturesQuery();
    void getFacturesDecoding_data();
    void getFacturesDecoding();
    void getFactureEncodesId();
    void registerPathWord_data();
    void registerPathWord();
    void registerSendsOnePartPerFile();
    void registerWithoutFilesSendsNothing();
    void registerWithEmptyListSendsNoPart();
    void registerCallAndUploadAdress_data();
    void registerCallAndUploadAdress();
    void fileNameCannotForgeParts();
    void unreadableFileFailsBeforeSending_data();
    void unreadableFileFailsBeforeSending();
    void uploadFailureIsHttpError();
    void checkFacturationAdress_data();
    void checkFacturationAdress();
    void modifyPasswordBody();
    void modifyPasswordFailures();

private:
    QString _writeFile(const QString &name, const QByteArray &content);

    // Created once in initTestCase, then made current and cleared before every slot, so that
    // request counts never carry over between slots.
    std::unique_ptr<RecordingServer> _server;
    // Holds every fixture file for the whole run. Fixtures with the same name overwrite each
    // other, which is harmless because each slot writes its own before uploading.
    QTemporaryDir _dir;
};

namespace {

// One invoice object whose `_id` is filled in by `invoice`. Every other field is fixed, so list
// elements differ only by id.
const char *const invoiceJson =
    R"({"_id":"%1","id":1,"idOp":"o","origine":"Orange","destination":"Vantelco","service":"Voix","mois":"03/2024",)"
    R"("devise":"XOF","montant":10,"type":"call"})";

QByteArray invoice(const char *id)
{
    return QString::fromLatin1(invoiceJson).arg(QLatin1String(id)).toUtf8();
}

// The Authorization header expected for the token that init registers.
std::string bearer()
{
    return "Bearer tok-9";
}

} // namespace

void TestApiOperations::initTestCase()
{
    QVERIFY(_dir.isValid());
    _server = std::make_unique<RecordingServer>();
}

void TestApiOperations::init()
{
    // Clearing the log makes requestCount and lastRequest describe only the current slot's
    // requests.
    _server->makeCurrent();
    _server->clearRequests();
    // Every slot but the one about having none is signed in. The registry never forgets a session, so that
    // one comes first in the class, and passes alone too.
    if (qstrcmp(QTest::currentTestFunction(), "everyOperationNeedsASession") != 0)
        locator().update(AuthData{"u1", "tok-9"});
}

// Writes the fixture and returns its full path. A failed open or a short write aborts the whole
// run, so no slot ever uploads a wrong or missing file by accident.
QString TestApiOperations::_writeFile(const QString &name, const QByteArray &content)
{
    QFile file(_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture %s", qPrintable(file.fileName()));
    return file.fileName();
}

// clang-format off
void TestApiOperations::everyOperationNeedsASession_data()
{
    QTest::addColumn<int>("operation");
    // Eight rows, one for each case of the switch in the test. A new operation needs both a new
    // case and a higher bound here.
    for (int i = 0; i < 8; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i;
}
// clang-format on

void TestApiOperations::everyOperationNeedsASession()
{
    QFETCH(int, operation);
    QVERIFY(!locator().contains<AuthData>()); // runs before any test registers a session
    // The fixture exists and is readable, so a failure can come only from the missing session, not
    // from reading the file.
    const Zfile file{_writeFile(QStringLiteral("s.xlsx"), "x")};
    std::exception_ptr error;
    switch (operation) {
    case 0:
        error = awaitTask(Api::getFactures(SearchModel().toMap())).error;
        break;
    case 1:
        error = awaitTask(Api::getFacture(QStringLiteral("f1"))).error;
        break;
    case 2:
        error = awaitTask(Api::register_({{"db", QStringLiteral("MSC")}, {"files", QList<Zfile>{file}}})).error;
        break;
    case 3:
        error = awaitTask(Api::registerCall({{"db", QStringLiteral("voix")}, {"file", file}})).error;
        break;
    case 4:
        error = awaitTask(Api::uploadAdress({{"file", file}})).error;
        break;
    case 5:
        error = awaitTask(Api::checkFacturationAdress()).error;
        break;
    case 6:
        error = awaitTask(Api::modifyPassword(QStringLiteral("a"), QStringLiteral("b"))).error;
        break;
    case 7:
        // This case differs from case 2 only by its empty file list. It shows the session is
        // required even when no part would be sent.
        error = awaitTask(Api::register_({{"db", QStringLiteral("MSC")}, {"files", QList<Zfile>{}}})).error;
        break;
    }
    QVERIFY(error);
    // Only a RegistryError passes. Any other exception derived from std::exception fails the row
    // with its own text.
    try {
        std::rethrow_exception(error);
    } catch (const RegistryError &) {
    } catch (const std::exception &other) {
        QFAIL(other.what());
    }
    // Zero requests shows the session check happens before any network traffic.
    QCOMPARE(_server->requestCount(), size_t(0));
}

// clang-format off
void TestApiOperations::getFacturesQuery_data()
{
    QTest::addColumn<QueryMap>("criteria");
    QTest::addColumn<QString>("target");
    // The default search model sends its absent values as the text null. A hand-built map instead
    // drops a key whose value is a null QVariant. An empty map still leaves a trailing question
    // mark, and slashes in values are percent-encoded as %2F.
    QTest::newRow("first query") << SearchModel().toMap() << "/api/v1/factures?type=null&date=null";
    QTest::newRow("no criteria") << QueryMap() << "/api/v1/factures?";
    QTest::newRow("search form") << QueryMap{{"date", QStringLiteral("01/02/2024")}, {"type", QStringLiteral("call")}}
                                 << "/api/v1/factures?date=01%2F02%2F2024&type=call";
    QTest::newRow("absent date") << QueryMap{{"type", QStringLiteral("sms")}, {"date", QVariant()}}
                                 << "/api/v1/factures?type=sms";
}
// clang-format on

void TestApiOperations::getFacturesQuery()
{
    QFETCH(QueryMap, criteria);
    QFETCH(QString, target);
    // The canned reply is keyed by the path without its query, so this one reply serves every row.
    _server->reply("GET", "/api/v1/factures", 200, "[]");
    const auto outcome = awaitTask(Api::getFactures(criteria));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QVERIFY(outcome.value->isEmpty());
    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(QString::fromStdString(request.target), target);
    QCOMPARE(request.header("Authorization"), bearer());
    // A GET carries no body, so it must not declare a content type.
    QVERIFY(!request.hasHeader("Content-Type"));
}

// clang-format off
void TestApiOperations::getFacturesDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("error"); // the failure expected, as its type; empty for none
    // Elements keep the order of the reply rather than being sorted by id.
    QTest::newRow("two in reply order") << "[" + invoice("b") + "," + invoice("a") + "]" << QStringList{"b", "a"} << "";
    // An element lacking required fields fails the whole list instead of being skipped, so a
    // caller never gets a partial list.
    QTest::newRow("one bad element fails all")
        << "[" + invoice("a") + R"(,{"_id":"c"}])" << QStringList() << "JsonTypeError";
    QTest::newRow("element not an object") << "[" + invoice("a") + ",7]" << QStringList() << "JsonTypeError";
    QTest::newRow("object instead of array") << invoice("a") << QStringList() << "JsonTypeError";
    // The list decodes on a worker thread: its failures reach the caller as the same types.
    QTest::newRow("not JSON") << "[" + invoice("a") + "," << QStringList() << "JsonParseError";
}
// clang-format on

void TestApiOperations::getFacturesDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    QFETCH(QString, error);
    _server->reply("GET", "/api/v1/factures", 200, body.toStdString(), "application/json; charset=utf-8");
    const auto outcome = awaitTask(Api::getFactures(SearchModel().toMap()));
    // Each error row returns as soon as its error type is checked, so no list is compared.
    if (error == u"JsonTypeError") {
        QVERIFY2(outcome.errorAs<JsonTypeError>(), qPrintable(outcome.errorText()));
        return;
    }
    if (error == u"JsonParseError") {
        QVERIFY2(outcome.errorAs<JsonParseError>(), qPrintable(outcome.errorText()));
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QStringList received;
    for (const InvoiceModel &model : *outcome.value)
        received.append(model.id);
    QCOMPARE(received, ids);
}

void TestApiOperations::getFactureEncodesId()
{
    // The id is inserted into the JSON unescaped, which works because it holds no quote or
    // backslash.
    _server->reply("GET", "/api/v1/facture/.*", 200, invoice("a/b ?").toStdString());
    const auto outcome = awaitTask(Api::getFacture(QStringLiteral("a/b ?")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(outcome.value->id, QStringLiteral("a/b ?"));
    // The slash, the space and the question mark are each percent-encoded, so the id stays one
    // path segment and never starts a query.
    QCOMPARE(_server->lastRequest().target, std::string("/api/v1/facture/a%2Fb%20%3F"));
    QCOMPARE(_server->lastRequest().header("Authorization"), bearer());

    // An array where one object is expected is a type error, not an empty result.
    _server->reply("GET", "/api/v1/facture/.*", 200, "[]");
    QVERIFY(awaitTask(Api::getFacture(QStringLiteral("x"))).errorAs<JsonTypeError>());
}

// clang-format off
void TestApiOperations::registerPathWord_data()
{
    QTest::addColumn<FormValue>("db");
    QTest::addColumn<QString>("path");
    // Only these four upper-case words choose a path. Any other text, or no db at all, leaves the
    // path ending at /api/v1/, and the call still succeeds against the catch-all reply.
    QTest::newRow("MSC") << FormValue(QStringLiteral("MSC")) << "/api/v1/msc";
    QTest::newRow("CCN") << FormValue(QStringLiteral("CCN")) << "/api/v1/ccn";
    QTest::newRow("GGSN") << FormValue(QStringLiteral("GGSN")) << "/api/v1/ggsn";
    QTest::newRow("AIR") << FormValue(QStringLiteral("AIR")) << "/api/v1/air";
    QTest::newRow("lower-case msc") << FormValue(QStringLiteral("msc")) << "/api/v1/";
    QTest::newRow("absent") << FormValue() << "/api/v1/";
}
// clang-format on

void TestApiOperations::registerPathWord()
{
    QFETCH(FormValue, db);
    QFETCH(QString, path);
    const Zfile file{_writeFile(QStringLiteral("w.xlsx"), "w")};
    // The pattern accepts any path under /api/v1/, so the recorded target shows which path the
    // call chose.
    _server->reply("POST", "/api/v1/.*", 200, zipArchive().toStdString(), "application/octet-stream");
    FormValues values{{"files", QList<Zfile>{file}}};
    // An empty FormValue marks the absent row and is left out of the form, not sent as an empty
    // value.
    if (!std::holds_alternative<std::monostate>(db))
        values.insert("db", db);
    const auto outcome = awaitTask(Api::register_(values));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(QString::fromStdString(_server->lastRequest().target), path);
}

void TestApiOperations::registerSendsOnePartPerFile()
{
    // The first file starts with the zip signature that xlsx files carry, and the third has an
    // older extension, so each part's content type can be checked.
    const QByteArray first("PK\x03\x04 first workbook");
    const QByteArray second = QByteArray(200000, 'b'); // larger than one read of the body device
    const QByteArray third("old format");
    const QList<Zfile> files{{_writeFile(QStringLiteral("a.xlsx"), first)},
                             {_writeFile(QStringLiteral("b.xlsm"), second)},
                             {_writeFile(QStringLiteral("c.xls"), third)}};
    // Even when served with a spreadsheet content type, the reply must come back as raw bytes.
    const std::string spreadsheet = zipArchive(12).toStdString();
    _server->reply("POST", "/api/v1/ggsn", 200, spreadsheet,
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

    const auto outcome = awaitTask(Api::register_({{"db", QStringLiteral("GGSN")}, {"files", files}}));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(outcome.value->toStdString(), spreadsheet); // reply bytes unchanged, NUL included

    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.method, std::string("POST"));
    QCOMPARE(request.header("Authorization"), bearer());
    QVERIFY2(request.header("Content-Type").rfind("multipart/form-data; boundary=", 0) == 0,
             request.header("Content-Type").c_str());
    QCOMPARE(request.parts.size(), size_t(3));
    // Each part's content type follows the file's extension, spelled as in this table, and xls
    // falls back to application/octet-stream. Parts keep the order of the file list, each under
    // the field name files.
    const std::vector<std::array<std::string, 3>> expected{{"a.xlsx", "application/xlsx", first.toStdString()},
                                                           {"b.xlsm", "application/xlms", second.toStdString()},
                                                           {"c.xls", "application/octet-stream", third.toStdString()}};
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(request.parts[i].name, std::string("files"));
        QCOMPARE(request.parts[i].filename, expected[i][0]);
        QCOMPARE(request.parts[i].content_type, expected[i][1]);
        QVERIFY(request.parts[i].content == expected[i][2]);
    }
}

void TestApiOperations::registerWithoutFilesSendsNothing()
{
    // A form with no files key at all fails locally, before sending. An empty list, by contrast,
    // sends an empty multipart body.
    const auto outcome = awaitTask(Api::register_({{"db", QStringLiteral("MSC")}}));
    QVERIFY(outcome.errorAs<FormValueError>());
    // The failure is local, so it must not be reported as an HTTP or socket failure.
    QVERIFY(!outcome.errorAs<HttpError>() && !outcome.errorAs<SocketFailure>());
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestApiOperations::registerWithEmptyListSendsNoPart()
{
    _server->reply("POST", "/api/v1/ccn", 200, zipArchive().toStdString());
    const auto outcome = awaitTask(Api::register_({{"db", QStringLiteral("CCN")}, {"files", QList<Zfile>()}}));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(_server->requestCount(), size_t(1));
    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.target, std::string("/api/v1/ccn"));
    QVERIFY(request.header("Content-Type").rfind("multipart/form-data; boundary=", 0) == 0);
    // The body still has a multipart content type with a boundary, but it holds no parts.
    QVERIFY(request.parts.empty());
}

// clang-format off
void TestApiOperations::registerCallAndUploadAdress_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("path");
    // The kind word voix maps to call and sms maps to sms. The word Voix matches neither, because
    // the match is case-sensitive, and leaves the path ending at /factures/.
    QTest::newRow("voix") << "registerCall" << "voix" << "/api/v1/factures/call";
    QTest::newRow("sms") << "registerCall" << "sms" << "/api/v1/factures/sms";
    QTest::newRow("other kind") << "registerCall" << "Voix" << "/api/v1/factures/";
    // uploadAdress is given a db too, and its fixed path shows that it ignores it.
    QTest::newRow("addresses") << "uploadAdress" << "" << "/api/v1/upload/address";
}
// clang-format on

void TestApiOperations::registerCallAndUploadAdress()
{
    QFETCH(QString, operation);
    QFETCH(QString, db);
    QFETCH(QString, path);
    const Zfile file{_writeFile(QStringLiteral("trafic.xlsb"), "binary workbook")};
    // A 201 counts as success as well, and the reply body is returned as raw bytes, unparsed.
    _server->reply("POST", "/api/v1/.*", 201, R"({"ok":true})");
    const FormValues values{{"db", db}, {"file", file}};
    const auto outcome =
        awaitTask(operation == u"registerCall" ? Api::registerCall(values) : Api::uploadAdress(values));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, QByteArray(R"({"ok":true})"));

    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(QString::fromStdString(request.target), path);
    QCOMPARE(request.header("Authorization"), bearer());
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, std::string("trafic.xlsb"));
    // The xlsb extension gets its own content type, as xlsx does.
    QCOMPARE(request.parts[0].content_type, std::string("application/xlsb"));
    QCOMPARE(request.parts[0].content, std::string("binary workbook"));
}

void TestApiOperations::fileNameCannotForgeParts()
{
    // A quote, CR and LF are legal in file names here; none may end the quoted name or add a part.
    const QString hostile = QStringLiteral("a\"; name=\"db\r\n\r\nx\nTrafic été.xlsx");
    const Zfile file{_writeFile(hostile, "payload")};
    // An empty 200 reply is accepted by uploadAdress.
    _server->reply("POST", "/api/v1/upload/address", 200, "");
    const auto outcome = awaitTask(Api::uploadAdress({{"file", file}}));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));

    const RecordedRequest request = _server->lastRequest();
    // The server read the whole name as one quoted text: nothing ended it early or added a header.
    const std::string escaped = "a%22; name=%22db%0D%0A%0D%0Ax%0ATrafic \xC3\xA9t\xC3\xA9.xlsx";
    // The quote, CR and LF arrive as %22, %0D and %0A, so the server sees a single part named
    // file. Non-ASCII letters are sent as their UTF-8 bytes, unescaped.
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, escaped);
    QCOMPARE(request.parts[0].content, std::string("payload"));
}

// clang-format off
void TestApiOperations::unreadableFileFailsBeforeSending_data()
{
    QTest::addColumn<QString>("path");
    // A path that does not exist and a directory are both files that cannot be read as uploads.
    QTest::newRow("missing") << QStringLiteral("/nonexistent/dir/trafic.xlsx");
    QTest::newRow("directory") << QStringLiteral("/tmp");
}
// clang-format on

void TestApiOperations::unreadableFileFailsBeforeSending()
{
    QFETCH(QString, path);
    // The unreadable file comes second, after a readable one, so the check must cover every file
    // before anything is sent.
    const QList<Zfile> files{{_writeFile(QStringLiteral("ok.xlsx"), "ok")}, {path}};
    const auto outcome = awaitTask(Api::register_({{"db", QStringLiteral("AIR")}, {"files", files}}));
    const auto error = outcome.errorAs<FileError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    // The error carries the failing path exactly as it was given.
    QCOMPARE(error->path(), path);
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestApiOperations::uploadFailureIsHttpError()
{
    // A 422 with a JSON body becomes an HttpError carrying the status and the body's decoded code
    // field.
    _server->reply("POST", "/api/v1/factures/sms", 422, R"({"code":"x"})");
    const Zfile file{_writeFile(QStringLiteral("sms.xlsx"), "s")};
    const auto outcome = awaitTask(Api::registerCall({{"db", QStringLiteral("sms")}, {"file", file}}));
    const auto error = outcome.errorAs<HttpError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    QCOMPARE(error->code(), 422);
    QCOMPARE(error->data()->code, std::optional<QString>(QStringLiteral("x")));
}

// clang-format off
void TestApiOperations::checkFacturationAdress_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("outcome"); // "none", an identifier, or "fails"
    // A missing or null `_id` means no address. A reply that is not an object, or an id that is
    // not a string, is a type error.
    QTest::newRow("empty object") << "{}" << "none";
    QTest::newRow("null id") << R"({"_id":null})" << "none";
    QTest::newRow("identifier") << R"({"_id":"abc","n":2})" << "abc";
    QTest::newRow("null") << "null" << "fails";
    QTest::newRow("array") << "[]" << "fails";
    QTest::newRow("numeric id") << R"({"_id":5})" << "fails";
}
// clang-format on

void TestApiOperations::checkFacturationAdress()
{
    QFETCH(QString, body);
    QFETCH(QString, outcome);
    _server->reply("GET", "/api/v1/invoice/check", 200, body.toStdString());
    const auto result = awaitTask(Api::checkFacturationAdress());
    const RecordedRequest request = _server->lastRequest();
    // There is exactly one request even when decoding fails, so a bad reply is never retried.
    QCOMPARE(_server->requestCount(), size_t(1));
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.target, std::string("/api/v1/invoice/check"));
    QCOMPARE(request.header("Authorization"), bearer());
    if (outcome == u"fails") {
        QVERIFY(result.errorAs<JsonTypeError>());
    } else {
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        // value_or maps the empty optional to the row's none marker.
        QCOMPARE(result.value->value_or(QStringLiteral("none")), outcome);
    }
}

void TestApiOperations::modifyPasswordBody()
{
    _server->reply("POST", "/api/v1/users-change-password", 200, R"({"message":"ok"})");
    // The quotes and non-ASCII characters exercise the JSON body: quotes must be
    // backslash-escaped, while é and € go out as raw UTF-8.
    const auto outcome = awaitTask(Api::modifyPassword(QStringLiteral("ancien \"é\""), QStringLiteral("nouveau€ 1")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // The success body comes back as parsed JSON for the caller to read fields from.
    QCOMPARE(JsonReader::requireText(*outcome.value, "message"), QStringLiteral("ok"));

    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.method, std::string("POST"));
    QCOMPARE(request.header("Authorization"), bearer());
    QCOMPARE(request.header("Content-Type"), std::string("application/json; charset=utf-8"));
    QCOMPARE(request.body, std::string("{\"oldPassword\":\"ancien \\\"é\\\"\",\"newPassword\":\"nouveau€ 1\"}"));
}

void TestApiOperations::modifyPasswordFailures()
{
    // The password may be changed on the backend, yet an empty success body is still a failure.
    _server->reply("POST", "/api/v1/users-change-password", 200, "");
    QVERIFY(awaitTask(Api::modifyPassword(QStringLiteral("a"), QStringLiteral("b"))).errorAs<JsonParseError>());
    // A 401 keeps its status in the HttpError.
    _server->reply("POST", "/api/v1/users-change-password", 401, R"({"code":"wrong_password"})");
    const auto wrong = awaitTask(Api::modifyPassword(QStringLiteral("a"), QStringLiteral("b"))).errorAs<HttpError>();
    QVERIFY(wrong);
    QCOMPARE(wrong->code(), 401);
}

QTEST_GUILESS_MAIN(TestApiOperations)
#include "tst_api_operations.moc"
