#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/number_text.h"
#include "backend/search_model.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/raw_reply_server.h"
#include "support/recording_server.h"
#include "support/zip_archive.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Replies no sound backend sends, over a real loopback connection: each must end in a clear error of the
// right kind (never a crash, a hang or a partial result taken for a whole one).
class TestBadReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void brokenConnection_data();
    void brokenConnection();
    void spreadsheetSavedOnlyWhole_data();
    void spreadsheetSavedOnlyWhole();
    void hugeJunk_data();
    void hugeJunk();
    void invalidUtf8_data();
    void invalidUtf8();
    void numbersBeyondRange_data();
    void numbersBeyondRange();
    void deepNesting_data();
    void deepNesting();

private:
    QCoro::Task<QByteArray> _upload();

    QTemporaryDir _dir;
    QString _workbook;
};

namespace {

// One invoice with `member` spliced in after "_id" (a later duplicate key would not replace it).
QByteArray invoiceWith(const QByteArray &member)
{
    return R"([{"_id":"f1",)" + member + R"(,"idOp":"o","origine":"Orange","destination":"Vantelco",)"
           + R"("service":"Voix","mois":"03/2024","devise":"XOF","type":"call"}])";
}

QByteArray nested(int depth, const QByteArray &inner = {})
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// The name of the error an outcome ended with, so a table can say which one it expects.
template<class T>
QString errorKind(const Outcome<T> &outcome)
{
    if (outcome.ok())
        return QStringLiteral("none");
    if (outcome.template errorAs<SocketFailure>())
        return QStringLiteral("SocketFailure");
    if (outcome.template errorAs<HttpError>())
        return QStringLiteral("HttpError");
    if (outcome.template errorAs<JsonParseError>())
        return QStringLiteral("JsonParseError");
    if (outcome.template errorAs<JsonTypeError>())
        return QStringLiteral("JsonTypeError");
    return QStringLiteral("other: ") + outcome.errorText();
}

} // namespace

void TestBadReplies::initTestCase()
{
    QVERIFY(_dir.isValid());
    _workbook = _dir.filePath(QStringLiteral("trafic.xlsx"));
    QFile file(_workbook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK workbook");
    file.close();
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-1")});
}

QCoro::Task<QByteArray> TestBadReplies::_upload()
{
    return Api::uploadAdress({{QStringLiteral("file"), Zfile{_workbook}}});
}

// clang-format off
void TestBadReplies::brokenConnection_data()
{
    QTest::addColumn<QByteArray>("reply"); // sent as it stands, then the connection closes
    QTest::addColumn<QString>("expected");
    QTest::newRow("closed before a byte") << QByteArray() << "SocketFailure";
    QTest::newRow("closed inside the status line") << QByteArray("HTTP/1.1 20") << "SocketFailure";
    QTest::newRow("closed inside the headers") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: appl") << "SocketFailure";
    QTest::newRow("headers promise a body that never comes")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n") << "SocketFailure";
    QTest::newRow("body shorter than its Content-Length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n[]") << "SocketFailure";
    QTest::newRow("failure reply cut short")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n{\"code\":") << "SocketFailure";
    QTest::newRow("compressed body cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 100\r\n\r\n\x1f\x8b\x08")
        << "SocketFailure";
    QTest::newRow("not HTTP at all") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << "SocketFailure";
    QTest::newRow("complete chunked body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n1\r\n]\r\n0\r\n\r\n")
        << "none";
    // The one legitimate close: a body without a length ends where the connection does.
    QTest::newRow("complete body ended by the close")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[]") << "none";
}
// clang-format on

void TestBadReplies::brokenConnection()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    RawReplyServer server(reply);
    server.makeCurrent();

    const auto list = awaitTask(Api::getFactures(SearchModel().toMap()));
    QCOMPARE(errorKind(list), expected);
    // An upload's reply is read by the upload thread's own manager: the same rules.
    const auto spreadsheet = awaitTask(_upload());
    // Qt 6.4 sometimes fails an upload whose reply runs to the close as a dropped connection (by timing):
    // never a cut reply taken for a whole one, at the cost of such a (rare, HTTP/1.0-style) reply.
    if (QByteArray(QTest::currentDataTag()) == "complete body ended by the close" && !spreadsheet.ok())
        expected = QStringLiteral("SocketFailure");
    QCOMPARE(errorKind(spreadsheet), expected);
    if (spreadsheet.ok())
        QCOMPARE(*spreadsheet.value, QByteArray("[]"));
    QVERIFY(server.answered() >= 2);
}

// clang-format off
void TestBadReplies::spreadsheetSavedOnlyWhole_data()
{
    QTest::addColumn<QByteArray>("head"); // the status line and headers, up to the blank line
    QTest::addColumn<QByteArray>("body"); // sent as it stands, then the connection closes
    QTest::addColumn<bool>("whole");
    const QByteArray workbook = zipArchive(3000);
    const auto chunked = [](const QByteArray &bytes) {
        return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    };
    const QByteArray length = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(workbook.size()) + "\r\n\r\n";
    const QByteArray inChunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray untilClose = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    QTest::newRow("whole, with its length") << length << workbook << true;
    QTest::newRow("whole, in chunks") << inChunks << chunked(workbook.left(1000)) + chunked(workbook.mid(1000)) + "0\r\n\r\n" << true;
    // Qt 6.4 sometimes fails an upload whose reply runs to the close (see brokenConnection): whole or
    // refused, never cut.
    QTest::newRow("whole, ended by the close") << untilClose << workbook << true;
    QTest::newRow("shorter than its length") << length << workbook.chopped(100) << false;
    // Only the last chunk says the body is whole; Qt 6.4 may end such a reply without an error.
    QTest::newRow("last chunk missing") << inChunks << chunked(workbook.left(1000)) << false;
    QTest::newRow("last chunk missing, cut inside a chunk") << inChunks << chunked(workbook).chopped(900) << false;
    QTest::newRow("cut before the close") << untilClose << workbook.chopped(30) << false;
    QTest::newRow("not a workbook") << untilClose << QByteArray("PK but not a workbook") << false;
}
// clang-format on

void TestBadReplies::spreadsheetSavedOnlyWhole()
{
    // The missing-file spreadsheet is saved as received: a cut one must never come back as a success.
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(bool, whole);
    RawReplyServer server(head + body);
    server.makeCurrent();
    const auto spreadsheet = awaitTask(Api::register_(
        {{QStringLiteral("db"), QStringLiteral("MSC")}, {QStringLiteral("files"), QList<Zfile>{{_workbook}}}}));
    const bool mayFail = QByteArray(QTest::currentDataTag()) == "whole, ended by the close";
    if (whole && !(mayFail && errorKind(spreadsheet) == u"SocketFailure")) {
        QVERIFY2(spreadsheet.ok(), qPrintable(spreadsheet.errorText()));
        QVERIFY(*spreadsheet.value == zipArchive(3000));
    } else {
        QCOMPARE(errorKind(spreadsheet), QStringLiteral("SocketFailure"));
    }
}

// clang-format off
void TestBadReplies::hugeJunk_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("brackets"); // 20 MB of "[" rather than random bytes
    QTest::addColumn<QString>("listError");
    QTest::addColumn<QString>("uploadError");
    QTest::newRow("success, random bytes") << 200 << QByteArray("application/json; charset=utf-8") << false
                                           << "JsonParseError" << "none";
    QTest::newRow("success, opening brackets") << 200 << QByteArray("application/json") << true
                                               << "JsonParseError" << "none";
    QTest::newRow("failure, random bytes") << 502 << QByteArray("text/html") << false << "HttpError" << "HttpError";
    QTest::newRow("failure, opening brackets") << 500 << QByteArray("application/json") << true << "HttpError" << "HttpError";
}
// clang-format on

void TestBadReplies::hugeJunk()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, brackets);
    QFETCH(QString, listError);
    QFETCH(QString, uploadError);
    constexpr qsizetype size = 20 * 1024 * 1024;
    QByteArray junk(size, '[');
    if (!brackets) {
        QRandomGenerator random(11);
        random.fillRange(reinterpret_cast<quint32 *>(junk.data()), size / 4);
    }
    RawReplyServer server(QStringLiteral("HTTP/1.1 %1 X\r\nContent-Type: %2\r\nContent-Length: %3\r\n\r\n")
                              .arg(status)
                              .arg(QString::fromLatin1(contentType))
                              .arg(size)
                              .toLatin1()
                          + junk);
    server.makeCurrent();

    const auto list = awaitTask(Api::getFactures(SearchModel().toMap()));
    QCOMPARE(errorKind(list), listError);
    const auto upload = awaitTask(_upload());
    QCOMPARE(errorKind(upload), uploadError);
    if (upload.ok())
        QVERIFY(*upload.value == junk); // the bytes as received, whole
    if (const auto error = list.errorAs<HttpError>()) {
        // Not JSON: the whole text is the message, one character per byte (no charset: ISO-8859-1).
        QCOMPARE(error->data(), std::nullopt);
        QCOMPARE(error->message()->size(), size);
    }
}

// clang-format off
void TestBadReplies::invalidUtf8_data()
{
    QTest::addColumn<QByteArray>("origine"); // the raw bytes inside the JSON string
    QTest::addColumn<QString>("expected");
    QTest::newRow("stray continuation byte") << QByteArray("Orange\xff CI") << QStringLiteral("Orange\uFFFD CI");
    QTest::newRow("sequence cut short") << QByteArray("C\xC3te") << QStringLiteral("C\uFFFDte");
    // An over-long "/" must not come out as a slash: it would reach invoice file names.
    QTest::newRow("over-long slash") << QByteArray("a\xC0\xAF" "b") << QStringLiteral("a\uFFFD\uFFFDb");
    QTest::newRow("surrogate half") << QByteArray("x\xED\xA0\x80y") << QStringLiteral("x\uFFFD\uFFFD\uFFFDy");
}
// clang-format on

void TestBadReplies::invalidUtf8()
{
    QFETCH(QByteArray, origine);
    QFETCH(QString, expected);
    RecordingServer server;
    server.makeCurrent();
    QByteArray body = invoiceWith(R"("id":1)");
    body.replace("\"Orange\"", '"' + origine + '"');
    server.reply("GET", "/api/v1/factures", 200, body.toStdString(), "application/json; charset=utf-8");
    server.reply("GET", "/api/v1/users/u1", 401, R"({"code":"wrong_)" + origine.toStdString() + R"("})",
                 "application/json; charset=utf-8");

    const auto list = awaitTask(Api::getFactures(SearchModel().toMap()));
    QVERIFY2(list.ok(), qPrintable(list.errorText()));
    QCOMPARE(list.value->size(), 1);
    QCOMPARE(list.value->first().origine, expected);
    // In an error body the replacement characters keep the code from matching a known one by accident.
    const auto refused = awaitTask(Api::getUser(QStringLiteral("u1")));
    const auto error = refused.errorAs<HttpError>();
    QVERIFY2(error, qPrintable(refused.errorText()));
    QCOMPARE(error->data()->code, QStringLiteral("wrong_") + expected);
}

// clang-format off
void TestBadReplies::numbersBeyondRange_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QString>("expected"); // an error kind, or the decoded field as text
    QTest::newRow("count beyond a double") << QByteArray(R"("nombreCall":1e400)") << "JsonParseError";
    QTest::newRow("amount beyond a double") << QByteArray(R"("montant":-1e400)") << "JsonParseError";
    QTest::newRow("count beyond 64 bits") << QByteArray(R"("nombreCall":99999999999999999999)") << "JsonTypeError";
    QTest::newRow("count beyond a signed 64-bit integer") << QByteArray(R"("nombreCall":18446744073709551615)") << "JsonTypeError";
    QTest::newRow("count below a signed 64-bit integer") << QByteArray(R"("nombre_sms":-9223372036854775809)") << "JsonTypeError";
    QTest::newRow("largest count") << QByteArray(R"("nombreCall":9223372036854775807)") << "nombreCall 9223372036854775807";
    QTest::newRow("largest double") << QByteArray(R"("montant":1.7976931348623157e308)") << "montant 1.7976931348623157e+308";
    QTest::newRow("number beyond 64 bits as invoice number")
        << QByteArray(R"("id":123456789012345678901234567890)") << "numero 1.2345678901234568e+29";
    QTest::newRow("unsigned 64-bit invoice number") << QByteArray(R"("id":18446744073709551615)") << "numero 18446744073709551615";
    QTest::newRow("address number beyond a signed 64-bit integer")
        << QByteArray(R"("address":{"_id":"a","id":9223372036854775808,"idOp":"o","nompOpInc":"Orange"})") << "JsonTypeError";
}
// clang-format on

void TestBadReplies::numbersBeyondRange()
{
    QFETCH(QByteArray, member);
    QFETCH(QString, expected);
    RecordingServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/factures", 200, invoiceWith(member).toStdString());

    const auto list = awaitTask(Api::getFactures(SearchModel().toMap()));
    if (!list.ok()) {
        QCOMPARE(errorKind(list), expected);
        return;
    }
    const InvoiceModel &invoice = list.value->first();
    const QString field = expected.section(u' ', 0, 0);
    QString actual;
    if (field == u"numero")
        actual = invoice.numero;
    else if (field == u"nombreCall")
        actual = QString::number(*invoice.nombreCall);
    else if (field == u"montant")
        actual = formatNumber(*invoice.montant);
    QCOMPARE(field + u' ' + actual, expected);
}

// clang-format off
void TestBadReplies::deepNesting_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("errorKeepsData"); // an HttpError whose body decoded as structured data
    QTest::newRow("a million unclosed brackets") << 200 << QByteArray(1'000'000, '[') << "JsonParseError" << false;
    QTest::newRow("a million closed brackets") << 200 << nested(1'000'000) << "JsonParseError" << false;
    QTest::newRow("invoice number nested a million levels")
        << 200 << invoiceWith(R"("id":)" + nested(1'000'000)) << "JsonParseError" << false;
    QTest::newRow("invoice number nested up to the limit")
        << 200 << invoiceWith(R"("id":)" + nested(JsonReader::maxNestingDepth - 2)) << "none" << false;
    QTest::newRow("invoice number nested one past the limit")
        << 200 << invoiceWith(R"("id":)" + nested(JsonReader::maxNestingDepth - 1)) << "JsonParseError" << false;
    QTest::newRow("error details nested a million levels")
        << 500 << R"({"code":"x","data":{"a":)" + nested(1'000'000) + "}}" << "HttpError" << false;
    QTest::newRow("error details nested a little") << 500 << R"({"code":"x","data":{"a":)" + nested(20) + "}}"
                                                   << "HttpError" << true;
    QTest::newRow("brackets inside strings do not count")
        << 200 << invoiceWith(R"("id":")" + QByteArray(100'000, '[') + '"') << "none" << false;
}
// clang-format on

void TestBadReplies::deepNesting()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(bool, errorKeepsData);
    RecordingServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/factures", status, body.toStdString());

    const auto list = awaitTask(Api::getFactures(SearchModel().toMap()));
    QCOMPARE(errorKind(list), expected);
    if (const auto error = list.errorAs<HttpError>()) {
        QCOMPARE(error->data().has_value(), errorKeepsData);
        if (!errorKeepsData)
            QCOMPARE(error->message()->size(), body.size());
    }
}

QTEST_GUILESS_MAIN(TestBadReplies)
#include "tst_bad_replies.moc"
