// Sign-in, bearer tokens, the user record and the password change, over HTTP.

#include "in_process_dev_server.h"
#include "test_workbooks.h"

#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Matricule of the main user; the lower-case variant in authenticate_data and the Basic-credential
// rows in endpointsRequireAToken_data are both built from it.
const std::string matricule = "A1234";
// The password contains colons, so a successful sign-in shows the server splits Basic credentials
// at the first colon only and keeps everything after it as the secret.
const std::string password = "secret:avec:deux-points";

// Returns a header list with exactly one Authorization entry holding "Basic " plus the base64 of
// user:secret. The data functions read that single entry's value back as plain text.
httplib::Headers basic(const std::string &user, const std::string &secret)
{
    httplib::Headers headers;
    headers.emplace(httplib::make_basic_authentication_header(user, secret));
    return headers;
}

// Posts the body unchanged with a JSON content type and the token as bearer credentials, so
// callers can also send malformed or non-JSON text on purpose.
httplib::Result changePassword(const InProcessDevServer &server, const std::string &token, const std::string &body)
{
    return server.client().Post("/api/v1/users-change-password", bearer(token), body,
                                "application/json; charset=utf-8");
}

// ordered_json keeps oldPassword before newPassword, and dump() writes compact JSON with no
// spaces.
std::string passwordBody(const std::string &oldPassword, const std::string &newPassword)
{
    return Json{{"oldPassword", oldPassword}, {"newPassword", newPassword}}.dump();
}

} // namespace

// Most tests share one server, built once for the whole class, and each test signs in for its own
// token. Tests that change server state (clock, password) build their own server so the shared one
// keeps its original credentials.
class TestDevserverAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before every data function and test, so _userId and _otherId are
    // already set when endpointsRequireAToken_data builds its paths.
    void initTestCase()
    {
        _server = std::make_unique<InProcessDevServer>();
        _userId = _server->addUser(matricule, password);
        // A second user gives otherUsersAreOutOfReach a real id the first user must not read, and
        // gives authenticate_data a known password that belongs to someone else.
        _otherId = _server->addUser("B5678", "autre-secret");
    }

    void cleanupTestCase() { _server.reset(); }

    void authenticate_data()
    {
        // A null authorization string means no header is sent at all. This is not the same as an
        // empty header.
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<int>("status");

        const auto header = [](const std::string &user, const std::string &secret) {
            return QString::fromStdString(basic(user, secret).begin()->second);
        };
        QTest::newRow("right password, colons included") << header(matricule, password) << 200;
        QTest::newRow("wrong password") << header(matricule, "secret") << 401;
        QTest::newRow("password of another user") << header(matricule, "autre-secret") << 401;
        QTest::newRow("unknown matricule") << header("Z0000", password) << 401;
        // Only the letter case differs from the stored matricule, and the expected 401 shows
        // matricules are compared case-sensitively.
        QTest::newRow("matricule in other case") << header("a1234", password) << 401;
        QTest::newRow("no header") << QString() << 401;
        QTest::newRow("bearer instead of basic") << "Bearer abc" << 401;
        // "***" is not valid base64, so the credentials cannot be decoded.
        QTest::newRow("not base64") << "Basic ***" << 401;
        // Valid base64 of the matricule alone, with no colon to separate a secret.
        QTest::newRow("no colon") << "Basic " + QString(QByteArray("A1234").toBase64()) << 401;
    }

    void authenticate()
    {
        QFETCH(QString, authorization);
        QFETCH(int, status);

        httplib::Headers headers;
        // An empty-but-not-null string would still send an empty header, so the check uses isNull
        // to tell the "no header" row apart.
        if (!authorization.isNull())
            headers.emplace("Authorization", authorization.toStdString());
        const auto reply = _server->client().Get("/api/v1/authenticate", headers);
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        // The JSON content type is expected on refusals as well as on success.
        QCOMPARE(q(reply->get_header_value("Content-Type")), "application/json; charset=utf-8");
        const auto body = Json::parse(reply->body);
        if (status == 200) {
            QCOMPARE(q(body.at("_id").get<std::string>()), q(_userId));
            const auto token = body.at("accessToken").get<std::string>();
            // An accepted token is exactly 64 characters, all lower-case hexadecimal digits.
            QCOMPARE(token.size(), std::size_t{64});
            QVERIFY(token.find_first_not_of("0123456789abcdef") == std::string::npos);
        } else {
            // Every refused row expects the same body, whether the matricule, the password or the
            // header format was wrong.
            QCOMPARE(jsonText(body), "{\"code\":\"wrong_credentials\"}");
        }
    }

    void eachSignInGetsItsOwnToken()
    {
        // Two sign-ins with the same credentials must return different tokens, so tokens belong to
        // a sign-in rather than to a user.
        QVERIFY(_server->signIn(matricule, password) != _server->signIn(matricule, password));
    }

    void endpointsRequireAToken_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorization");

        // Eight endpoints times three rows gives 24 rows. Each row must be refused before the
        // endpoint's own checks run.
        const QList<QPair<QString, QString>> endpoints{
            {"GET", "/api/v1/users/" + QString::fromStdString(_userId)},
            {"GET", "/api/v1/factures?type=null&date=null"},
            {"GET", "/api/v1/facture/abc"},
            {"POST", "/api/v1/msc"},
            {"POST", "/api/v1/factures/call"},
            {"POST", "/api/v1/upload/address"},
            {"GET", "/api/v1/invoice/check"},
            {"POST", "/api/v1/users-change-password"},
        };
        for (const auto &[method, path] : endpoints) {
            const auto name = (method + " " + path).toUtf8();
            QTest::newRow((name + ", no header").constData()) << method << path << QString();
            // A token of the right length and alphabet that the server never issued.
            QTest::newRow((name + ", unknown token").constData()) << method << path << "Bearer " + QString(64, 'a');
            // Even correct Basic credentials are not accepted in place of a bearer token.
            QTest::newRow((name + ", basic credentials").constData())
                << method << path << QString::fromStdString(basic(matricule, password).begin()->second);
        }
    }

    void endpointsRequireAToken()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, authorization);

        httplib::Headers headers;
        if (!authorization.isNull())
            headers.emplace("Authorization", authorization.toStdString());
        auto client = _server->client();
        // POST requests carry a stray multipart part named "files". The expected 401 therefore
        // shows the token is checked before the body is looked at.
        const auto reply = method == "GET" ? client.Get(path.toStdString(), headers)
                                           : client.Post(path.toStdString(), headers,
                                                         httplib::MultipartFormDataItems{filePart("files", "x")});
        QVERIFY(reply);
        QCOMPARE(reply->status, 401);
        QCOMPARE(errorCode(reply), "unauthorized");
    }

    void tokensExpire()
    {
        // A 600-second lifetime on a separate server, whose clock the test moves forward without
        // waiting.
        devserver::ServerConfig config;
        config.tokenLifetimeSeconds = 600;
        InProcessDevServer server(config);
        server.addUser(matricule, password);
        const auto token = server.signIn(matricule, password);
        const auto check = [&] { return server.client().Get("/api/v1/invoice/check", bearer(token))->status; };

        QCOMPARE(check(), 200);
        // At 599 seconds the token still works; one more second (600 in total) ends it. A token
        // therefore expires once its age reaches the lifetime.
        server.advanceClock(599);
        QCOMPARE(check(), 200);
        server.advanceClock(1);
        QCOMPARE(check(), 401);
        // A fresh sign-in works again.
        QCOMPARE(server.client().Get("/api/v1/invoice/check", bearer(server.signIn(matricule, password)))->status, 200);
    }

    void userRecord()
    {
        const auto token = _server->signIn(matricule, password);
        const auto reply = _server->client().Get("/api/v1/users/" + _userId, bearer(token));
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->get_header_value("Content-Type")), "application/json; charset=utf-8");
        const auto user = Json::parse(reply->body);
        // The expected record: the full name is "Test " plus the matricule, and the phone and
        // registration fields are the fixed values addUser's users are expected to carry.
        QCOMPARE(jsonText(user), jsonText({{"matricule", matricule},
                                           {"fullName", "Test " + matricule},
                                           {"phoneNumber", "+225 01 02 03 04"},
                                           {"isFemale", false},
                                           {"registerAt", "2024-03-09T08:00:00Z"},
                                           {"_id", _userId}}));
    }

    void otherUsersAreOutOfReach_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        // An existing user other than the caller gives 403; an id nobody holds gives 404. The
        // caller can tell "not yours" from "not there".
        QTest::newRow("another user") << true << 403 << "forbidden";
        QTest::newRow("nobody") << false << 404 << "not_found";
    }

    void otherUsersAreOutOfReach()
    {
        QFETCH(bool, existing);
        QFETCH(int, status);
        QFETCH(QString, code);

        const auto token = _server->signIn(matricule, password);
        // Twenty-four zeros is used as an identifier that no user holds.
        const auto reply =
            _server->client().Get("/api/v1/users/" + (existing ? _otherId : std::string(24, '0')), bearer(token));
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(errorCode(reply), code);
    }

    void passwordChangeRefusals_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        QTest::newRow("wrong current password")
            << QString::fromStdString(passwordBody("pas-le-bon", "nouveau-secret")) << 401 << "wrong_password";
        // Six characters counting the spaces, four without; refused as weak.
        QTest::newRow("new password too short")
            << QString::fromStdString(passwordBody(password, " abcd ")) << 400 << "weak_password";
        QTest::newRow("new password blank")
            << QString::fromStdString(passwordBody(password, "      ")) << 400 << "weak_password";
        // Form-encoded text that is not JSON.
        QTest::newRow("not JSON") << "oldPassword=x" << 400 << "bad_request";
        QTest::newRow("member missing") << "{\"oldPassword\":\"x\"}" << 400 << "bad_request";
        // oldPassword is a number rather than a string, so the body is malformed even though
        // newPassword is acceptable.
        QTest::newRow("member not text") << "{\"oldPassword\":1,\"newPassword\":\"abcdef\"}" << 400 << "bad_request";
    }

    void passwordChangeRefusals()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, code);

        const auto token = _server->signIn(matricule, password);
        const auto reply = changePassword(*_server, token, body.toStdString());
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QCOMPARE(errorCode(reply), code);
        // Nothing changed: the password still opens a session, and so does the token.
        QVERIFY(!_server->signIn(matricule, password).empty());
        QCOMPARE(_server->client().Get("/api/v1/invoice/check", bearer(token))->status, 200);
    }

    void passwordChange()
    {
        // A separate server, because a successful change would break the shared one's credentials
        // for the other tests.
        InProcessDevServer server;
        server.addUser(matricule, password);
        // A session opened before the change, to show that the change ends it.
        const auto otherSession = server.signIn(matricule, password);
        const auto token = server.signIn(matricule, password);
        // A non-ASCII character checks that UTF-8 survives both the JSON body and the later Basic
        // sign-in.
        const std::string newPassword = "Nouveau mot de passe é";

        const auto reply = changePassword(server, token, passwordBody(password, newPassword));
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QCOMPARE(q(reply->get_header_value("Content-Type")), "application/json; charset=utf-8");
        QCOMPARE(q(reply->body), "{\"ok\":true}");

        const auto signInStatus = [&](const std::string &secret) {
            return server.client().Get("/api/v1/authenticate", basic(matricule, secret))->status;
        };
        QCOMPARE(signInStatus(password), 401);
        QCOMPARE(signInStatus(newPassword), 200);
        // Other sessions end with the old password; the one that made the change stays until it expires.
        QCOMPARE(server.client().Get("/api/v1/invoice/check", bearer(otherSession))->status, 401);
        QCOMPARE(server.client().Get("/api/v1/invoice/check", bearer(token))->status, 200);
        // Sending the same change again now fails: the current password is no longer the old one.
        QCOMPARE(changePassword(server, token, passwordBody(password, newPassword))->status, 401);
    }

private:
    // Created in initTestCase and destroyed in cleanupTestCase; shared by every test that does not
    // build its own server.
    std::unique_ptr<InProcessDevServer> _server;
    std::string _userId;
    std::string _otherId;
};

QTEST_GUILESS_MAIN(TestDevserverAuth)
#include "tst_devserver_auth.moc"
