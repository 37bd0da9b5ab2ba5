#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/test_server.h"

#include <QLoggingCategory>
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

} // namespace

// With every debug category switched on, a sign-in, a user fetch and a stored session leave neither the
// password, the token nor an Authorization header in the log.
class TestSecretLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noSecretInAnyLogLine();
};

void TestSecretLogging::noSecretInAnyLogLine()
{
    const QString password = QStringLiteral("pa55-w0rd-xyz");
    const QString token = QStringLiteral("tok-9f8e7d6c5b4a");
    TestServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":")" + token.toStdString() + R"("})");
    server.reply("GET", "/api/v1/users/u1", 200,
                 R"({"matricule":"M1","fullName":"Jean Dupont","phoneNumber":"0","isFemale":false,"_id":"u1"})");
    server.reply("GET", "/api/v1/users/u2", 401, R"({"code":"unauthorized"})");

    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto signIn = awaitTask(Api::authenticate(QStringLiteral("M1"), password));
    Outcome<Done> stored;
    if (signIn.ok())
        stored = awaitTask(AuthService::registerAuthData(*signIn.value));
    const auto user = awaitTask(Api::getUser(QStringLiteral("u1")));
    const auto refused = awaitTask(Api::getUser(QStringLiteral("u2")));
    qDebug() << refused.errorText();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QVERIFY2(signIn.ok() && stored.ok() && user.ok(), qPrintable(signIn.errorText() + stored.errorText() + user.errorText()));
    QVERIFY(!refused.ok());
    QVERIFY2(!captured().isEmpty(), "debug logging produced nothing: the check would be empty");
    const QByteArray basic = QByteArray("M1:" + password.toUtf8()).toBase64();
    for (const QString &line : std::as_const(captured())) {
        QVERIFY2(!line.contains(password), qPrintable(line));
        QVERIFY2(!line.contains(token), qPrintable(line));
        QVERIFY2(!line.contains(QString::fromLatin1(basic)), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("Authorization"), Qt::CaseInsensitive), qPrintable(line));
    }
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

QTEST_GUILESS_MAIN(TestSecretLogging)
#include "tst_secret_logging.moc"
