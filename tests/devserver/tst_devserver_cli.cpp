// The two executables as a user runs them: tallyvane-devserver with its options (demo database, user
// creation, free port) and tallyvane-sample-workbooks, whose workbooks the server must accept.

#include "in_process_dev_server.h"
#include "xlsx/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

using Json = nlohmann::ordered_json;

namespace {

// A devserver process on a free port, stopped with SIGTERM when the test is done with it.
class ServerProcess
{
public:
    // Passing "--port 0" lets the server pick a free port. If the process does not start, or its
    // first line is not the expected one, _port stays 0, which tests catch with port() > 0.
    explicit ServerProcess(const QStringList &arguments)
    {
        _process.start(DEVSERVER_EXECUTABLE, QStringList{"--port", "0"} + arguments);
        if (!_process.waitForStarted(10000))
            return;
        // "listening on <port>" is the first line on stdout once the server accepts connections.
        while (!_process.canReadLine() && _process.state() == QProcess::Running)
            _process.waitForReadyRead(100);
        const auto line = QString::fromUtf8(_process.readLine()).trimmed();
        if (line.startsWith("listening on "))
            _port = line.mid(13).toInt();
    }

    // Fallback for tests that fail or skip stop(): kills a still-running process and waits up to 5
    // s for it to end.
    ~ServerProcess()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }

    int port() const { return _port; }
    // A new client on every call, always to the loopback address on the reported port.
    httplib::Client client() const { return httplib::Client("127.0.0.1", _port); }

    // SIGTERM; true when the server ended cleanly.
    bool stop()
    {
        _process.terminate();
        // Success needs all three: the process ended within 10 s, it was not killed by a signal,
        // and its exit code is 0.
        return _process.waitForFinished(10000) && _process.exitStatus() == QProcess::NormalExit
               && _process.exitCode() == 0;
    }

    // Returns whatever stderr has buffered. Read after stop(), it holds everything the server
    // wrote.
    QString errorOutput() { return QString::fromUtf8(_process.readAllStandardError()); }

    // The user id and access token of a sign-in; both empty when refused.
    std::pair<std::string, std::string> session(const std::string &matricule, const std::string &password) const
    {
        httplib::Headers headers;
        headers.emplace(httplib::make_basic_authentication_header(matricule, password));
        const auto reply = client().Get("/api/v1/authenticate", headers);
        // A failed connection and a refused sign-in both give an empty id and token, so tests can
        // just check empty().
        if (!reply || reply->status != 200)
            return {};
        const auto body = Json::parse(reply->body);
        return {body.at("_id").get<std::string>(), body.at("accessToken").get<std::string>()};
    }

    std::string signIn(const std::string &matricule, const std::string &password) const
    {
        return session(matricule, password).second;
    }

    Json get(const std::string &path, const std::string &token) const
    {
        const auto reply = client().Get(path, bearer(token));
        // Any failure gives a null Json. Its size() is 0 and empty() is true, so size comparisons
        // fail cleanly instead of throwing.
        return reply && reply->status == 200 ? Json::parse(reply->body) : Json();
    }

private:
    QProcess _process;
    int _port = 0;
};

// exitCode stays -1 when the run timed out or crashed, and then both outputs are empty.
struct Finished
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// Writes the input to stdin and closes it, so a program that reads a password line gets that line
// followed by end of input. Waits at most 30 s.
Finished run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

std::string fileBytes(const QString &path)
{
    // Reads the whole file in binary mode; a missing file yields an empty string.
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

} // namespace

class TestDevserverCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The temporary folder is shared by the whole class and created once, so each test uses its
    // own file names within it.
    void init() { QVERIFY(_folder.isValid()); }

    void demoDatabase()
    {
        const auto database = _folder.filePath("demo.sqlite");
        // Kept outside the first scope so the second start can be compared with it.
        std::size_t invoiceCount = 0;
        {
            // The scope stops and destroys the first process before the second start opens the
            // same database file.
            ServerProcess server({"--db", database, "--demo"});
            QVERIFY(server.port() > 0);
            const auto token = server.signIn("demo", "demo1234");
            QVERIFY(!token.empty());

            const auto invoices = server.get("/api/v1/factures?type=null&date=null", token);
            invoiceCount = invoices.size();
            std::set<std::string> kinds, months;
            int withAddress = 0;
            for (const auto &invoice : invoices) {
                kinds.insert(invoice.at("type").get<std::string>());
                months.insert(invoice.at("mois").get<std::string>());
                withAddress += invoice.at("address").is_object() ? 1 : 0;
            }
            // The demo data is expected to hold at least 24 invoices, of exactly two kinds, over
            // at least three months, with some invoices carrying an address and some not.
            QVERIFY2(invoiceCount >= 24, qPrintable(QString::number(invoiceCount)));
            QCOMPARE(kinds.size(), std::size_t{2});
            QVERIFY(months.size() >= 3);
            QVERIFY(withAddress > 0 && withAddress < static_cast<int>(invoiceCount));
            QVERIFY(server.get("/api/v1/invoice/check", token).at("_id").is_string());
            QVERIFY(server.stop());
        }
        {
            // A second start with --demo leaves a database that has users as it is.
            ServerProcess server(
                {"--db", database, "--demo", "--demo-matricule", "autre", "--demo-password", "autre-secret"});
            QVERIFY(server.port() > 0);
            QVERIFY(server.signIn("autre", "autre-secret").empty());
            const auto token = server.signIn("demo", "demo1234");
            QVERIFY(!token.empty());
            // No query string here, which must return the same list as the explicit null criteria
            // used above.
            QCOMPARE(server.get("/api/v1/factures", token).size(), invoiceCount);
            QVERIFY(server.stop());
            QVERIFY(server.errorOutput().contains("not seeded"));
        }
    }

    void demoCredentialsFromOptions()
    {
        ServerProcess server({"--db", _folder.filePath("custom.sqlite"), "--demo", "--demo-matricule", "agent7",
                              "--demo-password", "mot de passe 7"});
        QVERIFY(server.port() > 0);
        // With custom credentials, the default demo user is not created at all.
        QVERIFY(server.signIn("demo", "demo1234").empty());
        const auto token = server.signIn("agent7", "mot de passe 7");
        QVERIFY(!token.empty());
        QVERIFY(!server.get("/api/v1/factures", token).empty());
    }

    void addUser()
    {
        const auto database = _folder.filePath("users.sqlite");
        // Options for one user with full name, phone and the female flag; the password itself
        // comes on stdin.
        const QStringList arguments{"--db",          database,  "--add-user",       "K42",     "--full-name",
                                    "Kadi Ouattara", "--phone", "+225 05 00 00 42", "--female"};
        // The trailing newline ends the password line and is not part of the password, since the
        // later sign-in uses the text without it.
        const auto added = run(DEVSERVER_EXECUTABLE, arguments, "secret kadi\n");
        QCOMPARE(added.exitCode, 0);
        QVERIFY(added.output.startsWith("user K42 added"));
        // Adding the same matricule again exits with code 1.
        QCOMPARE(run(DEVSERVER_EXECUTABLE, arguments, "encore un autre\n").exitCode, 1);
        QCOMPARE(run(DEVSERVER_EXECUTABLE, {"--db", database, "--add-user", "K43"}, "abc\n").exitCode, 1);

        ServerProcess server({"--db", database});
        const auto [id, token] = server.session("K42", "secret kadi");
        QVERIFY(!token.empty());
        const auto user = server.get("/api/v1/users/" + id, token);
        QCOMPARE(q(user.at("fullName").get<std::string>()), "Kadi Ouattara");
        QCOMPARE(q(user.at("phoneNumber").get<std::string>()), "+225 05 00 00 42");
        QVERIFY(user.at("isFemale").get<bool>());
        QVERIFY(server.signIn("K43", "abc").empty());
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("port not a number") << QStringList{"--port", "http"};
        QTest::newRow("port too high") << QStringList{"--port", "70000"};
        QTest::newRow("zero token lifetime") << QStringList{"--token-ttl", "0"};
        QTest::newRow("upload limit missing") << QStringList{"--max-upload-mb"};
        QTest::newRow("unknown option") << QStringList{"--verbose"};
        QTest::newRow("user details without --add-user") << QStringList{"--full-name", "X"};
        // The "=" form with an empty value.
        QTest::newRow("empty demo password") << QStringList{"--demo-password="};
        QTest::newRow("short demo password") << QStringList{"--demo", "--demo-password", "abcd"};
    }

    void refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        // Every row adds a database path, and the file must not exist afterwards. Bad options are
        // therefore rejected with exit code 2 and the usage text before any database is opened.
        const auto finished = run(DEVSERVER_EXECUTABLE, arguments + QStringList{"--db", _folder.filePath("x.sqlite")});
        QCOMPARE(finished.exitCode, 2);
        QVERIFY(finished.errors.contains("Usage: tallyvane-devserver"));
        QVERIFY(!QFileInfo::exists(_folder.filePath("x.sqlite")));
    }

    void sampleWorkbooksAreAccepted()
    {
        // The build wrote them where the demo points users; the tool writes the same set anywhere.
        const QStringList names{"trafic_voix.xlsx", "trafic_sms.xlsx", "adresses_partenaires.xlsx",
                                "export_msc.xlsx",  "export_ccn.xlsx", "export_ggsn.xlsx",
                                "export_air.xlsx"};
        // SAMPLES_DIR is a build-time location; the tool is then run again into a fresh folder and
        // those copies are the ones uploaded.
        for (const auto &name : names)
            QVERIFY2(QFileInfo::exists(QDir(SAMPLES_DIR).filePath(name)), qPrintable(name));
        const auto folder = _folder.filePath("samples");
        const auto written = run(SAMPLE_TOOL_EXECUTABLE, {folder});
        QCOMPARE(written.exitCode, 0);
        // The tool writes one output line per workbook, seven in all.
        QCOMPARE(written.output.trimmed().split('\n').size(), names.size());

        const auto database = _folder.filePath("samples.sqlite");
        QCOMPARE(run(DEVSERVER_EXECUTABLE, {"--db", database, "--add-user", "S1"}, "echantillons\n").exitCode, 0);
        ServerProcess server({"--db", database});
        const auto token = server.signIn("S1", "echantillons");
        QVERIFY(!token.empty());
        // The part name depends on the route: "file" for address and traffic uploads, "files" for
        // the export routes.
        const auto upload = [&](const std::string &path, const std::string &part, const QString &name) {
            const auto bytes = fileBytes(QDir(folder).filePath(name));
            return server.client().Post(path, bearer(token),
                                        httplib::MultipartFormDataItems{filePart(part, bytes, name.toStdString())});
        };

        QCOMPARE(q(upload("/api/v1/upload/address", "file", "adresses_partenaires.xlsx")->body), "{\"addresses\":4}");
        // Twenty call rows make ten invoices over two months, while the ten SMS rows give ten
        // invoices.
        QCOMPARE(q(upload("/api/v1/factures/call", "file", "trafic_voix.xlsx")->body),
                 "{\"type\":\"call\",\"rows\":20,\"invoices\":10,\"months\":[\"2024-04\",\"2024-05\"]}");
        QCOMPARE(q(upload("/api/v1/factures/sms", "file", "trafic_sms.xlsx")->body),
                 "{\"type\":\"sms\",\"rows\":10,\"invoices\":10,\"months\":[\"2024-04\",\"2024-05\"]}");
        const auto invoices = server.get("/api/v1/factures", token);
        QCOMPARE(invoices.size(), std::size_t{20});
        int withoutAddress = 0;
        for (const auto &invoice : invoices)
            withoutAddress += invoice.at("address").is_null() ? 1 : 0;
        // Of the 20 invoices, 4 lack an address: one partner times two months times two kinds.
        QCOMPARE(withoutAddress, 4); // one partner has no address: two months, two kinds

        for (const auto *word : {"msc", "ccn", "ggsn", "air"}) {
            const auto reply = upload(std::string("/api/v1/") + word, "files", QString("export_%1.xlsx").arg(word));
            QCOMPARE(reply->status, 200);
            // Each export route answers with a workbook. It is read with a 1 << 20
            // (1,048,576-byte) limit and must have 7 rows on its first sheet.
            QCOMPARE(devserver::readFirstSheet(reply->body, 1 << 20).rows.size(), std::size_t{7});
        }
        QVERIFY(server.stop());
    }

private:
    // Created once for the class; init checks it on every test.
    QTemporaryDir _folder;
};

QTEST_GUILESS_MAIN(TestDevserverCli)
#include "tst_devserver_cli.moc"
