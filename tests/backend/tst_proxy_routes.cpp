/*
 * Starts one real tinyproxy for the whole case, then drives every client operation through it and
 * reads the proxy's log to see what passed. initTestCase writes the upload workbook and adds a
 * throwaway CA to the default TLS configuration. It also writes a hosts file and the proxy's
 * configuration, and starts the proxy under unshare with that hosts file bind-mounted over
 * /etc/hosts. Each test points BackendClient at a RecordingServer that answers every route and
 * sets the proxy variables, and cleanup clears them afterwards. _logRead is the offset into the
 * log, so each read returns only new lines.
 */
#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/errors.h"
#include "backend/search_model.h"
#include "backend/unique_instance.h"
#include "support/await_task.h"
#include "support/recording_server.h"
#include "support/throwaway_ca.h"
#include "support/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// Every operation takes the route the system's proxy settings give, through a real proxy (tinyproxy) on
// loopback. Qt never proxies a loopback address, so the backend goes by names: ctest runs this program with
// a hosts file of its own, where backend.test is 127.0.0.2 (nothing listens there: a request that went
// around the proxy fails) and direct.test is 127.0.0.1; the proxy, in a namespace of its own, finds the
// backend at 127.0.0.1 under both names.
class TestProxyRoutes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyOperationThroughTheProxy_data();
    void everyOperationThroughTheProxy();
    void noProxyGoesAround();
    void unreachableProxyIsAConnectionProblem();

private:
    // The lines the proxy has logged since the last call.
    QStringList _newLogLines();
    // Gives a reply to every route in operations, so each operation succeeds once its request
    // reaches the server.
    void _serveEveryOperation(RecordingServer &server);

    QTemporaryDir _dir;
    QProcess _proxy;
    // Chosen by freePort before the proxy starts.
    quint16 _proxyPort = 0;
    // Bytes of the proxy log already consumed by _newLogLines.
    qint64 _logRead = 0;
    // Path of the 3 MiB file that every upload operation sends.
    QString _workbook;
    // Issues the HTTPS backend's certificate; its own certificate is trusted through the default
    // TLS configuration.
    std::unique_ptr<ThrowawayCa> _ca;
};

namespace {

// Each operation of the client, by name, with the request line the proxy logs for it (after the base URL).
const QList<QPair<QString, QString>> operations{
    {"authenticate", "GET /api/v1/authenticate"},
    {"getUser", "GET /api/v1/users/u1"},
    {"getFactures", "GET /api/v1/factures?type=null&date=null"},
    {"getFacture", "GET /api/v1/facture/f1"},
    {"modifyPassword", "POST /api/v1/users-change-password"},
    {"register", "POST /api/v1/msc"},
    {"registerCall", "POST /api/v1/factures/call"},
    {"uploadAdress", "POST /api/v1/upload/address"},
    {"checkFacturationAdress", "GET /api/v1/invoice/check"},
};

// Runs one operation by name; any name not matched earlier runs checkFacturationAdress.
QCoro::Task<void> run(QString operation, QString workbook)
{
    // Named first: g++ 12 mishandles initializer lists inside a co_await expression.
    const FormValues one{{"db", QStringLiteral("voix")}, {"file", Zfile{workbook}}};
    // "many" sends the workbook as a list under "files", the form register takes; "one" sends a
    // single file.
    const FormValues many{{"db", QStringLiteral("MSC")}, {"files", QList<Zfile>{Zfile{workbook}}}};
    if (operation == u"authenticate")
        co_await Api::authenticate(QStringLiteral("M1"), QStringLiteral("secret"));
    else if (operation == u"getUser")
        co_await Api::getUser(QStringLiteral("u1"));
    else if (operation == u"getFactures")
        co_await Api::getFactures(SearchModel().toMap());
    else if (operation == u"getFacture")
        co_await Api::getFacture(QStringLiteral("f1"));
    else if (operation == u"modifyPassword")
        co_await Api::modifyPassword(QStringLiteral("old"), QStringLiteral("new"));
    else if (operation == u"register")
        co_await Api::register_(many);
    else if (operation == u"registerCall")
        co_await Api::registerCall(one);
    else if (operation == u"uploadAdress")
        co_await Api::uploadAdress(one);
    else
        co_await Api::checkFacturationAdress();
}

// listen with no port takes any free one. The probe closes on return, leaving the number free for
// the proxy, or unused so that a connection to it is refused.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// An empty value unsets the variable rather than setting it empty, so three empty values leave no
// proxy settings at all.
void setProxyEnvironment(const QByteArray &httpProxy, const QByteArray &httpsProxy, const QByteArray &noProxy)
{
    const QList<QPair<const char *, QByteArray>> variables{
        {"http_proxy", httpProxy}, {"https_proxy", httpsProxy}, {"no_proxy", noProxy}};
    for (const auto &[name, value] : variables) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

} // namespace

void TestProxyRoutes::initTestCase()
{
    QVERIFY(_dir.isValid());
    QVERIFY2(QHostInfo::fromName(QStringLiteral("backend.test")).addresses().value(0) == QHostAddress("127.0.0.2"),
             "run through ctest: without its own hosts file this test proves nothing");
    // Signs the client in as u1 with token tok-1, the user the replies and routes refer to.
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-1")});
    _workbook = _dir.filePath(QStringLiteral("trafic.xlsx"));
    QFile workbook(_workbook);
    // 3 MiB of filler, so each upload spans many writes through the proxy.
    QVERIFY(workbook.open(QIODevice::WriteOnly) && workbook.write(QByteArray(3 * 1024 * 1024, 'w')) > 0);
    workbook.close();
    _ca = std::make_unique<ThrowawayCa>(QStringLiteral("Tallyvane proxy test CA"));
    // Every later connection in this process trusts certificates issued by this CA, including the
    // HTTPS backend's.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(_ca->certificate());
    QSslConfiguration::setDefaultConfiguration(tls);

    // The proxy sees the backend where it is, under both names.
    const QString hosts = _dir.filePath(QStringLiteral("proxy-hosts"));
    QFile hostsFile(hosts);
    QVERIFY(hostsFile.open(QIODevice::WriteOnly));
    hostsFile.write("127.0.0.1 localhost backend.test direct.test\n");
    hostsFile.close();
    _proxyPort = freePort();
    const QString config = _dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    configFile.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nLogFile \"%2\"\nLogLevel Info\n"
                                    "MaxClients 50\nAllow 127.0.0.1\n")
                         .arg(_proxyPort)
                         .arg(_dir.filePath(QStringLiteral("tinyproxy.log")))
                         .toUtf8());
    configFile.close();
    // The proxy's standard error goes to this test's standard error; its standard output is not
    // forwarded.
    _proxy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // unshare --mount gives the shell a mount namespace of its own, so only tinyproxy sees the
    // bind mount. In sh -c, the two arguments after the script become $0 and $1.
    _proxy.start(QStringLiteral("unshare"),
                 {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("mount --bind \"$0\" /etc/hosts && exec tinyproxy -d -c \"$1\""), hosts, config});
    QVERIFY(_proxy.waitForStarted());
    // The proxy is ready once its port accepts a connection; this is retried for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, _proxyPort);
            return probe.waitForConnected(200);
        }(),
        20000);
    // Skips the startup lines, so the first test reads only its own.
    _newLogLines();
}

void TestProxyRoutes::cleanup()
{
    // Clears the variables after every test, so one test's proxy settings never reach the next.
    setProxyEnvironment({}, {}, {});
}

QStringList TestProxyRoutes::_newLogLines()
{
    QFile log(_dir.filePath(QStringLiteral("tinyproxy.log")));
    // When the log cannot be opened, there are no lines and _logRead stays as it is.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(_logRead))
        return {};
    const QByteArray lines = log.readAll();
    // Advancing by the bytes read makes the next call start where this one stopped.
    _logRead += lines.size();
    return QString::fromUtf8(lines).split(u'\n', Qt::SkipEmptyParts);
}

void TestProxyRoutes::_serveEveryOperation(RecordingServer &server)
{
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1"})");
    server.reply("GET", "/api/v1/users/u1", 200,
                 R"({"matricule":"M1","fullName":"Awa Kone","phoneNumber":"0","isFemale":true,"_id":"u1"})");
    server.reply("GET", "/api/v1/factures", 200, "[]");
    server.reply("GET", "/api/v1/facture/f1", 200,
                 R"({"_id":"f1","id":1,"idOp":"o","origine":"Orange","destination":"Vantelco","service":"Voix",)"
                 R"("mois":"03/2024","devise":"XOF","type":"call"})");
    server.reply("POST", "/api/v1/users-change-password", 200, "{}");
    // register gets a zip archive back as binary content, not JSON.
    server.reply("POST", "/api/v1/msc", 200, zipArchive(100).toStdString(), "application/octet-stream");
    // The form posts answer 201, and the operation must still count as a success.
    server.reply("POST", "/api/v1/factures/call", 201, "{}");
    server.reply("POST", "/api/v1/upload/address", 201, "{}");
    server.reply("GET", "/api/v1/invoice/check", 200, R"({"_id":"a1"})");
}

void TestProxyRoutes::everyOperationThroughTheProxy_data()
{
    QTest::addColumn<bool>("https");
    QTest::newRow("http backend, http_proxy: proxied requests") << false;
    QTest::newRow("https backend, https_proxy: CONNECT tunnels") << true;
}

void TestProxyRoutes::everyOperationThroughTheProxy()
{
    QFETCH(bool, https);
    std::unique_ptr<RecordingServer> server;
    if (https) {
        const ServerCertificate certificate = _ca->issueServerCertificate(QStringLiteral("backend"));
        server = std::make_unique<RecordingServer>(certificate.certificateFile, certificate.keyFile);
    } else {
        server = std::make_unique<RecordingServer>();
    }
    _serveEveryOperation(*server);
    // The proxy logs absolute URLs that include the port, so the match below needs the whole
    // authority.
    const QString authority = QStringLiteral("backend.test:%1").arg(server->port());
    BackendClient::setBaseUrlForTesting((https ? QStringLiteral("https://") : QStringLiteral("http://")) + authority);
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(_proxyPort);
    // Only the variable for the backend's scheme is set: http_proxy for the plain server,
    // https_proxy for the TLS one.
    setProxyEnvironment(https ? QByteArray() : proxy, https ? proxy : QByteArray(), {});

    for (const auto &[operation, requestLine] : operations) {
        // backend.test is nowhere for this process: only a request through the proxy reaches the backend.
        const auto outcome = awaitTask(run(operation, _workbook));
        QVERIFY2(outcome.ok(), qPrintable(operation + QStringLiteral(": ") + outcome.errorText()));
        // The log is read after every operation, HTTPS included, so each line is charged to the
        // operation that caused it.
        const QStringList logged = _newLogLines();
        if (https)
            continue; // inside a tunnel the proxy sees no request line; its opening is checked below
        const QString method = requestLine.section(u' ', 0, 0);
        const bool seen = std::any_of(logged.begin(), logged.end(), [&](const QString &line) {
            return line.contains(QStringLiteral("): ") + method + QStringLiteral(" http://") + authority + requestLine.section(u' ', 1) + QStringLiteral(" HTTP/"));
        });
        QVERIFY2(seen, qPrintable(operation + QStringLiteral(" not in the proxy's log:\n") + logged.join(u'\n')));
    }
    // The backend saw exactly as many requests as there are operations.
    QCOMPARE(server->requestCount(), size_t(operations.size()));
    if (https) {
        // The window's manager and the uploads' each opened a tunnel of their own, at least.
        const QStringList all = [this] {
            QFile log(_dir.filePath(QStringLiteral("tinyproxy.log")));
            return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n') : QStringList();
        }();
        QVERIFY(all.filter(QStringLiteral("): CONNECT ") + authority + QStringLiteral(" HTTP/")).size() >= 2);
    }
}

void TestProxyRoutes::noProxyGoesAround()
{
    RecordingServer server;
    _serveEveryOperation(server);
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://direct.test:%1").arg(server.port()));
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(_proxyPort);
    // no_proxy names direct.test, so with both proxy variables set every request must still go
    // direct.
    setProxyEnvironment(proxy, proxy, "direct.test");
    for (const auto &[operation, requestLine] : operations) {
        const auto outcome = awaitTask(run(operation, _workbook));
        QVERIFY2(outcome.ok(), qPrintable(operation + QStringLiteral(": ") + outcome.errorText()));
    }
    QCOMPARE(server.requestCount(), size_t(operations.size()));
    const QStringList logged = _newLogLines();
    // A "Request (" line would mean the proxy handled a request, so there must be none.
    QVERIFY2(logged.filter(QStringLiteral("Request (")).isEmpty(), qPrintable(logged.join(u'\n')));
}

void TestProxyRoutes::unreachableProxyIsAConnectionProblem()
{
    RecordingServer server;
    _serveEveryOperation(server);
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://direct.test:%1").arg(server.port()));
    // Nothing listens on a port just freed, so every connection to the proxy is refused.
    setProxyEnvironment("http://127.0.0.1:" + QByteArray::number(freePort()), {}, {});
    for (const auto &[operation, requestLine] : operations) {
        const auto outcome = awaitTask(run(operation, _workbook));
        // The screens show their connection card for exactly this kind of failure.
        QVERIFY2(isSocketFailure(outcome.error), qPrintable(operation + QStringLiteral(": ") + outcome.errorText()));
    }
    // No request reached the server, so no operation fell back to a direct connection.
    QCOMPARE(server.requestCount(), size_t(0));
}

// Runs without a GUI, with a core application and its event loop only.
QTEST_GUILESS_MAIN(TestProxyRoutes)
#include "tst_proxy_routes.moc"
