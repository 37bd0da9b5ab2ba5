#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/body_pipe.h"
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/recording_server.h"

#include <QTest>
#include <future>
#include <thread>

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

private:
    std::unique_ptr<RecordingServer> _server;
};

void TestBackendClient::initTestCase()
{
    _server = std::make_unique<RecordingServer>();
}

void TestBackendClient::init()
{
    _server->makeCurrent();
    _server->clearRequests();
}

void TestBackendClient::authenticatedRequestWithoutSessionSendsNothing()
{
    QVERIFY(!locator().contains<AuthData>());
    const auto outcome = awaitTask(Api::getUser(QStringLiteral("u1")));
    const auto error = outcome.errorAs<RegistryError>();
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("Aucun element de type AuthData n'a été enregistré !"));
    QCOMPARE(_server->requestCount(), size_t(0));
}

void TestBackendClient::authenticateSendsBasicOnly()
{
    locator().update(AuthData{"old", "old-token"});
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1","extra":true})");
    const auto outcome = awaitTask(Api::authenticate(QStringLiteral("M123"), QStringLiteral("secret")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, (AuthData{"u1", "tok-1"}));

    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.target, std::string("/api/v1/authenticate"));
    QCOMPARE(request.header("Authorization"), "Basic " + QByteArray("M123:secret").toBase64().toStdString());
    QVERIFY(!request.hasHeader("Content-Type"));
    QVERIFY(!request.hasHeader("Cookie"));
}

void TestBackendClient::getUserSendsBearerAndEncodedId()
{
    locator().update(AuthData{"u/1", "tok-2"});
    _server->reply("GET", "/api/v1/users/.*", 200,
                   R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"0","isFemale":false,"_id":"u/1"})",
                   "application/json; charset=utf-8");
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
    _server->reply("GET", "/api/v1/authenticate", 200, "not json");
    const auto garbage = awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(garbage.errorAs<JsonParseError>());
    _server->reply("GET", "/api/v1/authenticate", 200, R"({"_id":1,"accessToken":"t"})");
    QVERIFY(awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b"))).errorAs<JsonTypeError>());
}

void TestBackendClient::closedPortIsSocketFailure()
{
    BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    const auto outcome = awaitTask(Api::authenticate(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
}

void TestBackendClient::cookiesAreNeverReplayed()
{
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
    for (int i = 0; body.size() < 20'000'001; ++i)
        body += std::to_string(i) + ',';
    _server->reply("GET", "/long", 200, body, "text/plain");
    if (!piped) {
        const auto outcome = awaitTask(BackendClient::get("/long", {}));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->body.size(), qsizetype(body.size()));
        QVERIFY(outcome.value->body == QByteArray::fromStdString(body));
        return;
    }
    const auto pipe = std::make_shared<BodyPipe>();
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
    QVERIFY(outcome.value->body.isEmpty());
    QCOMPARE(reader.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const QByteArray read = reader.get();
    QCOMPARE(read.size(), qsizetype(body.size()));
    QVERIFY(read == QByteArray::fromStdString(body));
}

void TestBackendClient::failedRequestAbandonsItsPipe()
{
    _server->reply("GET", "/missing", 404, "Introuvable", "text/plain");
    const auto pipe = std::make_shared<BodyPipe>();
    auto reader = std::async(std::launch::async, [pipe] { return pipe->read(); });
    const auto outcome = awaitTask(BackendClient::get("/missing", {}, pipe));
    // The body of a failure is its error's, never the reader's, and the reader stops waiting.
    const auto error = outcome.errorAs<HttpError>();
    QVERIFY(error);
    QCOMPARE(error->message(), std::optional<QString>(QStringLiteral("Introuvable")));
    QTRY_COMPARE(reader.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QVERIFY(!reader.get());
}

QTEST_GUILESS_MAIN(TestBackendClient)
#include "tst_backend_client.moc"
