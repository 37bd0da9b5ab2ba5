#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/search_model.h"
#include "backend/unique_instance.h"
#include "platform/log.h"
#include "support/await_task.h"
#include "support/recording_server.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList &captured()
{
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    captured().append(QString::fromUtf8(context.category ? context.category : "") + u' ' + message);
}

// Every debug category on and every line kept while `run` goes, then the filters back as they were.
template<class F>
void withDebugLogCaptured(F &&run)
{
    captured().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    run();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
}

// Fails at the first captured line holding one of `secrets` or naming the Authorization header.
void expectNoSecretLogged(const QStringList &secrets)
{
    QVERIFY2(!captured().isEmpty(), "debug logging produced nothing: the check would be empty");
    for (const QString &line : std::as_const(captured())) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("Authorization"), Qt::CaseInsensitive), qPrintable(line));
    }
}

} // namespace

// With every debug category switched on, a sign-in, a user fetch and a stored session leave neither the
// password, the token nor an Authorization header in the log.
class TestSecretLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noSecretInAnyLogLine();
    void noSecretInOperationLogs();
};

void TestSecretLogging::noSecretInAnyLogLine()
{
    const QString password = QStringLiteral("pa55-w0rd-xyz");
    const QString token = QStringLiteral("tok-9f8e7d6c5b4a");
    RecordingServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":")" + token.toStdString() + R"("})");
    server.reply("GET", "/api/v1/users/u1", 200,
                 R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"0","isFemale":false,"_id":"u1"})");
    server.reply("GET", "/api/v1/users/u2", 401, R"({"code":"unauthorized"})");

    Outcome<AuthData> signIn;
    Outcome<Done> stored;
    Outcome<UserModel> user;
    Outcome<UserModel> refused;
    withDebugLogCaptured([&] {
        signIn = awaitTask(Api::authenticate(QStringLiteral("M1"), password));
        if (signIn.ok())
            stored = awaitTask(AuthService::registerAuthData(*signIn.value));
        user = awaitTask(Api::getUser(QStringLiteral("u1")));
        refused = awaitTask(Api::getUser(QStringLiteral("u2")));
        qDebug() << refused.errorText();
    });

    QVERIFY2(signIn.ok() && stored.ok() && user.ok(),
             qPrintable(signIn.errorText() + stored.errorText() + user.errorText()));
    QVERIFY(!refused.ok());
    const QByteArray basic = QByteArray("M1:" + password.toUtf8()).toBase64();
    expectNoSecretLogged({password, token, QString::fromLatin1(basic)});
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

// The same across every other operation: invoices, the three uploads, the address check and the password
// change, each both answered and refused, with the errors written to the log as a screen would.
void TestSecretLogging::noSecretInOperationLogs()
{
    const QString token = QStringLiteral("tok-5e4d3c2b1a09");
    const QString oldPassword = QStringLiteral("ancien-Pa55");
    const QString newPassword = QStringLiteral("nouveau-Pa55");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString workbook = dir.filePath(QStringLiteral("trafic.xlsx"));
    QFile file(workbook);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("PK") == 2);
    file.close();

    RecordingServer server;
    server.makeCurrent();
    locator().update(AuthData{QStringLiteral("u1"), token});
    const FormValues one{{"db", QStringLiteral("voix")}, {"file", Zfile{workbook}}};
    const FormValues many{{"db", QStringLiteral("MSC")}, {"files", QList<Zfile>{{workbook}}}};

    QStringList errors;
    const auto note = [&errors](const auto &outcome) {
        if (!outcome.ok())
            errors.append(outcome.errorText());
    };
    withDebugLogCaptured([&] {
        for (const int status : {200, 401}) {
            server.reply("GET", "/api/v1/factures", status, "[]");
            server.reply("GET", "/api/v1/facture/f1", status, R"({"code":"x"})");
            server.reply("GET", "/api/v1/invoice/check", status, R"({"_id":"a1"})");
            server.reply("POST", "/api/v1/.*", status, "ok", "application/octet-stream");
            server.reply("POST", "/api/v1/users-change-password", status, R"({"code":"wrong_password"})");
            note(awaitTask(Api::getFactures(SearchModel().toMap())));
            note(awaitTask(Api::getFacture(QStringLiteral("f1"))));
            note(awaitTask(Api::checkFacturationAdress()));
            note(awaitTask(Api::register_(many)));
            note(awaitTask(Api::registerCall(one)));
            note(awaitTask(Api::uploadAdress({{"file", Zfile{workbook}}})));
            note(awaitTask(Api::modifyPassword(oldPassword, newPassword)));
        }
        for (const QString &error : std::as_const(errors))
            qCWarning(logError) << error;
    });

    QCOMPARE(server.requestCount(), size_t(14)); // each operation went out, both times
    QVERIFY(errors.size() >= 7);                 // and each failed at least once
    expectNoSecretLogged({token, oldPassword, newPassword});
}

QTEST_GUILESS_MAIN(TestSecretLogging)
#include "tst_secret_logging.moc"
