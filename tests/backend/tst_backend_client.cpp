/*
 * Tests BackendClient's exchange rules through the sign-in and user calls, against a recording
 * loopback server and, for encoded replies, a server that sends raw bytes as given. Slots check
 * the headers sent, the success status range, how failure bodies become HttpError, socket
 * failures, and that cookies are not replayed. They also check that long or gzip-encoded bodies
 * arrive whole, whether kept in the reply or streamed through a BodyPipe to a reader thread. The
 * helpers build gzip members, overwrite trailer fields and split bodies into chunks, so that
 * broken encodings can be sent on purpose.
 */
#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/body_pipe.h"
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/raw_reply_server.h"
#include "support/recording_server.h"

#include <QTest>
#include <future>
#include <thread>
#include <zlib.h>

namespace {

// `bytes` as one gzip member, as a web server sends it.
QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    // A windowBits of 16 + MAX_WBITS makes zlib write a gzip header and trailer. deflateBound
    // sizes the buffer so that one Z_FINISH call compresses everything, and the buffer is then cut
    // to total_out.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A little-endian 32-bit number written over the four bytes at `at` (the gzip trailer's fields).
QByteArray withWord(QByteArray bytes, qsizetype at, quint32 value)
{
    // Example: a value of 0x01020304 writes the bytes 04, 03, 02 and 01 starting at `at`.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A list long enough to unpack in several slices, with an odd length.
QByteArray longList()
{
    QByteArray list = "[";
    // Objects are added until the text passes 300000 bytes. The last comma then becomes the
    // closing bracket, so the list is valid JSON.
    for (int i = 0; list.size() < 300'001; ++i)
        list += "{\"id\":\"f" + QByteArray::number(i) + "\",\"montant\":" + QByteArray::number(i * 7 % 1000) + "},";
    list.back() = ']';
    return list;
}

QByteArray chunked(const QByteArray &bytes)
{
    // Two chunks, each prefixed by its size in hex, then the zero-size last chunk. Example: 10
    // bytes become 5, CRLF, five bytes, CRLF, twice over.
    const qsizetype half = bytes.size() / 2;
    const auto chunk = [](const QByteArray &part) {
        return QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    };
    return chunk(bytes.left(half)) + chunk(bytes.mid(half)) + "0\r\n\r\n";
}

} // namespace

// Sign-in, user lookup and the exchange rules they share, against a real loopback server.
class TestBackendClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void authenticatedRequestWithoutSessionSendsNothing();
    void authenticateSendsBasicOnly();
    void getUserSendsBearerAndEncodedId();
    void successRange_data();
    void successRange();
    void failureBodies();
    void malformedSuccessIsNotHttpError();
    void closedPortIsSocketFailure();
    void cookiesAreNeverReplayed();
    void longBodyArrivesWholeAndInOrder_data();
    void longBodyArrivesWholeAndInOrder();
    void failedRequestAbandonsItsPipe();
    void compressedReplies_data();
    void compressedReplies();

private:
    std::unique_ptr<RecordingServer> _server;
};

void TestBackendClient::initTestCase()
{
    _server = std::make_unique<RecordingServer>();
}

void TestBackendClient::init()
{
    // The server is made current again because closedPortIsSocketFailure and compressedReplies
    // point the client elsewhere.
    _server->makeCurrent();
    _server->clearRequests();
}

void TestBackendClient::authenticatedRequestWithoutSessionSendsNothing()
{
    // No earlier slot in the declared order registers a session, so the registry is still empty
    // here.
    QVERIFY(!locator().contains<AuthData>());
    const auto outcome = awaitTask(Api::getUser(QStringLiteral("u1")));
    const auto error = outcome.errorAs<RegistryError>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("Aucun element de type AuthData n'a été enregistré !"));
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestBackendClient::authenticateSendsBasicOnly()
{
    // An old session is registered first, to show that sign-in sends Basic credentials rather than
    // the stored bearer token.
    locator().update(AuthData{"old", "old-token"});
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1","extra":true})");
    const auto outcome = awaitTask(Api::authenticate(QStringLiteral("M123"), QStringLiteral("secret")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // Extra fields in the reply are ignored.
    QCOMPARE(*outcome.value, (AuthData{"u1", "tok-1"}));

    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.target, std::string("/api/v1/authenticate"));
    // The Basic value is the base64 of the login and the password joined by a colon.
    QCOMPARE(request.header("Authorization"), "Basic " + QByteArray("M123:secret").toBase64().toStdString());
    QVERIFY(!request.hasHeader("Content-Type"));
    QVERIFY(!request.hasHeader("Cookie"));
    // The client asks for gzip itself, which compressedReplies relies on.
    QCOMPARE(request.header("Accept-Encoding"), std::string("gzip"));
}

void TestBackendClient::getUserSendsBearerAndEncodedId()
{
    locator().update(AuthData{"u/1", "tok-2"});
    _server->reply("GET", "/api/v1/users/.*", 200,
                   R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"0","isFemale":false,"_id":"u/1"})",
                   "application/json; charset=utf-8");
    // The path is built from the id passed to the call, not the session's id, and that id is
    // percent-encoded into a single segment.
    const auto outcome = awaitTask(Api::getUser(QStringLiteral("u/1 ?")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(outcome.value->fullName, QStringLiteral("Jean Dupont"));
    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.target, std::string("/api/v1/users/u%2F1%20%3F"));
    QCOMPARE(request.header("Authorization"), std::string("Bearer tok-2"));
}

void TestBackendClient::successRange_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");
    QTest::newRow("199") << 199 << false;
    QTest::newRow("200") << 200 << true;
    QTest::newRow("299") << 299 << true;
    QTest::newRow("300") << 300 << false;
}

void TestBackendClient::successRange()
{
    QFETCH(int, status);
    QFETCH(bool, success);
    // 1xx statuses are interim for HTTP clients; a raw socket answers 199 as a final status.
    _server->reply("GET", "/api/v1/authenticate", status, R"({"_id":"u","accessToken":"t"})");
    const auto outcome = awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b")));
    if (success) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    } else if (status != 199) {
        const auto error = outcome.errorAs<HttpError>();
        QVERIFY2(error, qPrintable(outcome.errorText()));
        QCOMPARE(error->code(), status);
    } else {
        QVERIFY(!outcome.ok());
    }
}

void TestBackendClient::failureBodies()
{
    locator().update(AuthData{"u1", "t"});
    // A JSON failure body fills data() and leaves message() empty. A plain-text body does the
    // opposite.
    _server->reply("GET", "/api/v1/users/missing", 404, R"({"code":"not_found"})");
    _server->reply("GET", "/api/v1/users/broken", 500, "Internal Server Error", "text/plain");
    const auto notFound = awaitTask(Api::getUser(QStringLiteral("missing"))).errorAs<HttpError>();
    QVERIFY(notFound);
    QCOMPARE(notFound->code(), 404);
    QCOMPARE(notFound->data()->code, std::optional<QString>(QStringLiteral("not_found")));
    QVERIFY(!notFound->message());
    const auto broken = awaitTask(Api::getUser(QStringLiteral("broken"))).errorAs<HttpError>();
    QVERIFY(broken);
    QCOMPARE(broken->code(), 500);
    QCOMPARE(broken->message(), std::optional<QString>(QStringLiteral("Internal Server Error")));
    QVERIFY(!broken->data());
}

void TestBackendClient::malformedSuccessIsNotHttpError()
{
    // A 200 whose body is not JSON is a parse error, and one with a wrongly typed field is a type
    // error. Neither is an HttpError, because the status succeeded.
    _server->reply("GET", "/api/v1/authenticate", 200, "not json");
    const auto garbage = awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(garbage.errorAs<JsonParseError>());
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":1,"accessToken":"t"})");
    QVERIFY(awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b"))).errorAs<JsonTypeError>());
}

void TestBackendClient::closedPortIsSocketFailure()
{
    // Points the client at a port where nothing listens. init restores the recording server for
    // the next slot.
    BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    const auto outcome = awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
}

void TestBackendClient::cookiesAreNeverReplayed()
{
    // Every reply sets a cookie, so the second request would carry it back if the client kept one.
    _server->on("GET", "/api/v1/authenticate", [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Set-Cookie", "session=abc; Path=/");
        response.set_content(R"({"_id":"u","accessToken":"t"})", "application/json");
    });
    QVERIFY(awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b"))).ok());
    QVERIFY(awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b"))).ok());
    QVERIFY(!_server->lastRequest().hasHeader("Cookie"));
}

void TestBackendClient::longBodyArrivesWholeAndInOrder_data()
{
    QTest::addColumn<bool>("piped");
    QTest::newRow("kept") << false;
    QTest::newRow("piped to a slow reader") << true;
}

void TestBackendClient::longBodyArrivesWholeAndInOrder()
{
    QFETCH(bool, piped);
    // Many of the slices the body is taken in, more than a pipe holds unread, and an odd length, so that a
    // lost, repeated or reordered slice shows, and so does a download that never resumes after waiting
    // for its reader.
    std::string body;
    // About 20 MB of counting numbers separated by commas.
    for (int i = 0; body.size() < 20'000'001; ++i)
        body += std::to_string(i) + ',';
    _server->reply("GET", "/long", 200, body, "text/plain");
    if (!piped) {
        // Without a pipe, the whole body is kept in the reply.
        const auto outcome = awaitTask(BackendClient::get("/long", {}));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->body.size(), qsizetype(body.size()));
        QVERIFY(outcome.value->body == QByteArray::fromStdString(body));
        return;
    }
    const auto pipe = std::make_shared<BodyPipe>();
    // The reader sleeps 5 ms per chunk, so the pipe fills up and the download has to pause and
    // resume. read returns an empty optional once the body has ended.
    auto reader = std::async(std::launch::async, [pipe] {
        QByteArray read;
        while (const std::optional<QByteArray> chunk = pipe->read()) {
            read += *chunk;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return read;
    });
    const auto outcome = awaitTask(BackendClient::get("/long", {}, pipe));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // With a pipe, the reply's own body stays empty, because every byte goes to the reader.
    QVERIFY(outcome.value->body.isEmpty());
    // The 60-second limit turns a download that never resumes into a failure instead of a hang.
    QCOMPARE(reader.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const QByteArray read = reader.get();
    QCOMPARE(read.size(), qsizetype(body.size()));
    QVERIFY(read == QByteArray::fromStdString(body));
}

void TestBackendClient::failedRequestAbandonsItsPipe()
{
    _server->reply("GET", "/missing", 404, "Introuvable", "text/plain");
    const auto pipe = std::make_shared<BodyPipe>();
    // This reader blocks on its first read. The abandoned pipe must wake it with no data.
    auto reader = std::async(std::launch::async, [pipe] { return pipe->read(); });
    const auto outcome = awaitTask(BackendClient::get("/missing", {}, pipe));
    // The body of a failure is its error's, never the reader's, and the reader stops waiting.
    const auto error = outcome.errorAs<HttpError>();
    QVERIFY(error);
    QCOMPARE(error->message(), std::optional<QString>(QStringLiteral("Introuvable")));
    // QTRY keeps the event loop running while it polls, which lets the pipe be abandoned.
    QTRY_COMPARE(reader.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QVERIFY(!reader.get());
}

// clang-format off
void TestBackendClient::compressedReplies_data()
{
    QTest::addColumn<QByteArray>("reply"); // sent as it stands, then the connection closes
    QTest::addColumn<QString>("expected"); // "whole": the body below, or the failure
    const QByteArray body = longList();
    const QByteArray packed = gzipped(body);
    const qsizetype trailer = packed.size() - 8; // CRC-32, then the length unpacked, modulo 2^32
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n";
    const auto withLength = [&ok](const QByteArray &bytes) {
        return ok + "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes;
    };
    // Each body is unpacked once, by the client: Qt unpacks only when it named gzip itself, and a second
    // unpacking of the list would fail.
    QTest::newRow("whole, with its length") << withLength(packed) << "whole";
    QTest::newRow("whole, in chunks") << ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked(packed) << "whole";
    QTest::newRow("whole, ended by the close") << ok + "Connection: close\r\n\r\n" + packed << "whole";
    QTest::newRow("not compressed, ended by the close")
        << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + body << "whole";
    // Two gzip members sent back to back must unpack into one continuous body.
    QTest::newRow("whole, in two members")
        << withLength(gzipped(body.left(1000)) + gzipped(body.mid(1000))) << "whole";
    // What a dropped connection or a truncating proxy leaves: never a shorter list.
    QTest::newRow("stream cut, its length saying so") << withLength(packed.chopped(20)) << "SocketFailure";
    QTest::newRow("stream cut by the close") << ok + "Connection: close\r\n\r\n" + packed.left(packed.size() / 2)
                                             << "SocketFailure";
    QTest::newRow("stream cut between chunks")
        << ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked(packed.chopped(20)).chopped(5) << "SocketFailure";
    // The header promises more bytes than arrive before the connection closes.
    QTest::newRow("connection dropped before its length")
        << ok + "Content-Length: " + QByteArray::number(packed.size()) + "\r\n\r\n" + packed.chopped(100)
        << "SocketFailure";
    // The trailer's length field is raised by 1000 while the compressed data stays the same.
    QTest::newRow("unpacks shorter than its trailer says")
        << withLength(withWord(packed, trailer + 4, quint32(body.size() + 1000))) << "SocketFailure";
    QTest::newRow("checksum of other bytes") << withLength(withWord(packed, trailer, 0x12345678)) << "SocketFailure";
    QTest::newRow("bytes after the stream") << withLength(packed + "garbage") << "SocketFailure";
    // br was never offered in Accept-Encoding, so a body in that encoding is rejected.
    QTest::newRow("an encoding not asked for")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 4\r\n\r\nabcd") << "SocketFailure";
    // A failure body is unpacked too before it is decoded into HttpError data.
    QTest::newRow("failure reply compressed")
        << "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n\r\n"
               + gzipped(R"({"code":"not_found"})") << "HttpError";
}
// clang-format on

void TestBackendClient::compressedReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    const QByteArray body = longList();
    RawReplyServer server(reply);
    server.makeCurrent();

    // Kept whole by the client, then read by a list's reader as it arrives: the same rules.
    const auto kept = awaitTask(BackendClient::get("/list", {}));
    const auto pipe = std::make_shared<BodyPipe>();
    // This reader takes no pauses, so it only drains the pipe. A failed request must still end the
    // reader's loop.
    auto reader = std::async(std::launch::async, [pipe] {
        QByteArray read;
        while (const std::optional<QByteArray> chunk = pipe->read())
            read += *chunk;
        return read;
    });
    const auto piped = awaitTask(BackendClient::get("/list", {}, pipe));
    // A failed request's pipe is abandoned once its reply is gone, on a later turn of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(reader.wait_for(std::chrono::seconds(0)), std::future_status::ready, 30'000);
    const QByteArray read = reader.get();
    if (expected == u"whole") {
        QVERIFY2(kept.ok(), qPrintable(kept.errorText()));
        QVERIFY(kept.value->body == body);
        QVERIFY2(piped.ok(), qPrintable(piped.errorText()));
        QVERIFY(read == body);
    } else if (expected == u"HttpError") {
        // Both ways of reading must decode the compressed failure body into the same HttpError
        // data.
        for (const auto &outcome : {kept, piped}) {
            const auto error = outcome.errorAs<HttpError>();
            QVERIFY2(error && error->data(), qPrintable(outcome.errorText()));
            QCOMPARE(error->data()->code, std::optional<QString>(QStringLiteral("not_found")));
        }
    } else {
        QVERIFY2(kept.errorAs<SocketFailure>(), qPrintable(kept.errorText()));
        QVERIFY2(piped.errorAs<SocketFailure>(), qPrintable(piped.errorText()));
    }
    // Not exactly 2: Qt 6.4 sometimes sends a GET again on a new connection when the server closes right
    // after its reply, by timing and whatever the encoding; the client itself asks once per call.
    QVERIFY(server.answered() >= 2);
}

QTEST_GUILESS_MAIN(TestBackendClient)
#include "tst_backend_client.moc"
