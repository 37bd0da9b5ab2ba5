/*
 * Runs the app against a local recording server over HTTPS and checks that a server is reached
 * only when its certificate comes from the authority added to the default TLS configuration.
 * initTestCase makes two throwaway authorities once and adds only the first to QSslConfiguration's
 * default, so connections set up later inherit that trust. Each test issues a server certificate
 * from one authority, starts a RecordingServer with it, scripts its replies, and then drives the
 * login screen or calls the upload API directly. init and cleanup clear stored auth data around a
 * fresh MyApp, so each test starts on the login route with no saved session.
 */
#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/errors.h"
#include "backend/unique_instance.h"
#include "components/feedback/overlay_notifications.h"
#include "components/table/my_table.h"
#include "invoice_json.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"
#include "support/throwaway_ca.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

// A backend reached over HTTPS: the app trusts the certificate authorities of its TLS configuration
// (the system's, plus here one made for the test) and no other.
class TestHttpsBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void signInAndInvoiceListOverTls();
    void certificateOfAnotherAuthorityIsAConnectionProblem();
    void uploadChecksTheCertificateToo_data();
    void uploadChecksTheCertificateToo();

private:
    void signIn();
    QString shownCardDescription() const;

    // Its certificate is added to the default TLS configuration in initTestCase; _strangerCa's
    // never is, so certificates issued by _strangerCa fail the handshake.
    std::unique_ptr<ThrowawayCa> _trustedCa;
    std::unique_ptr<ThrowawayCa> _strangerCa;
    // Recreated in init and destroyed in cleanup, so each test function gets its own window and
    // navigator.
    std::unique_ptr<MyApp> _app;
};

void TestHttpsBackend::initTestCase()
{
    // Runs once, before any MyApp exists; the upload test later writes auth data through locator()
    // without a window.
    setupLocator();
    _trustedCa = std::make_unique<ThrowawayCa>(QStringLiteral("Tallyvane test CA"));
    _strangerCa = std::make_unique<ThrowawayCa>(QStringLiteral("Unknown CA"));
    // Starting from the current default keeps the system authorities; setting the result back as
    // the default makes connections configured afterwards from it trust the test authority as
    // well.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(_trustedCa->certificate());
    QSslConfiguration::setDefaultConfiguration(tls);
}

void TestHttpsBackend::init()
{
    // Stored auth data is cleared before the window is built, so the new MyApp starts with no
    // saved session.
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
    _app = std::make_unique<MyApp>();
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    // Polled because the splash screen pushes the login route only after the window is shown.
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));
}

void TestHttpsBackend::cleanup()
{
    // The overlay is a singleton that outlives _app, so it is closed first; otherwise a card from
    // one test could still be visible when the next test reads shownCardDescription.
    OverlayNotifications::instance().close();
    _app.reset();
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

void TestHttpsBackend::signIn()
{
    // Each field is looked up by its accessible name and focused before typing, so the key events
    // reach it.
    for (const auto &[label, text] : {std::pair{"Matricule", "M042"}, std::pair{"Mot de passe", "secret"}}) {
        auto *input = findByAccessibleName<QLineEdit>(_app.get(), label);
        input->setFocus();
        QTest::keyClicks(input, text);
    }
    auto *button = findByAccessibleName<QPushButton>(_app.get(), "Se connecter");
    // Waited on until enabled, so the click does not land on a disabled button and get lost.
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QString TestHttpsBackend::shownCardDescription() const
{
    // Returns the description of the first visible card under the window, or an empty string when
    // none is visible; hidden cards left in the widget tree are skipped.
    for (QWidget *card : _app->findChildren<QWidget *>("overlayNotification"))
        if (card->isVisible())
            return card->findChild<QLabel *>("notificationDescription")->text();
    return {};
}

void TestHttpsBackend::signInAndInvoiceListOverTls()
{
    // Issued by the trusted authority; the URL check confirms the server listens on https at the
    // loopback address.
    const ServerCertificate certificate = _trustedCa->issueServerCertificate(QStringLiteral("trusted"));
    RecordingServer server(certificate.certificateFile, certificate.keyFile);
    QVERIFY(server.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    server.makeCurrent();
    // One reply for each call that sign-in and the list make: authenticate returns the id u1 and
    // token tok-1, the user lookup uses that id, and the list holds one default invoice.
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1"})");
    server.reply("GET", "/api/v1/users/u1", 200,
                 R"({"matricule":"M042","fullName":"Awa Koné","phoneNumber":"0700000000","isFemale":true,"_id":"u1"})");
    server.reply("GET", "/api/v1/factures", 200, invoiceList({InvoiceJson{}}));

    signIn();
    // After sign-in, "/" is pushed on top of splash and login rather than replacing them.
    QTRY_COMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login", "/"}));
    NavigationService::navigate(QStringLiteral("facturations"));
    MyTable *table = nullptr;
    QTRY_VERIFY((table = _app->findChild<MyTable *>(QStringLiteral("invoiceTable"))) && table->isVisible());
    QCOMPARE(table->model()->rowCount(), 1);
    // The single row's first column shows the origin of the default InvoiceJson.
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("ORANGE"));

    const auto requests = server.requests();
    // At least three, since further requests may follow; the second request already carries the
    // token from authenticate's reply as a Bearer header.
    QVERIFY(requests.size() >= 3);
    QCOMPARE(requests.at(0).path, std::string("/api/v1/authenticate"));
    QCOMPARE(requests.at(1).header("Authorization"), std::string("Bearer tok-1"));
    QCOMPARE(requests.back().path, std::string("/api/v1/factures"));
    // No notification card is shown, because no request failed.
    QVERIFY(shownCardDescription().isEmpty());
}

void TestHttpsBackend::certificateOfAnotherAuthorityIsAConnectionProblem()
{
    // The certificate comes from the authority never added to the default configuration, so the
    // app must reject the server during the handshake.
    const ServerCertificate certificate = _strangerCa->issueServerCertificate(QStringLiteral("stranger"));
    RecordingServer server(certificate.certificateFile, certificate.keyFile);
    server.makeCurrent();
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":"tok-1"})");

    signIn();
    QTRY_COMPARE(shownCardDescription(), QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer"));
    QCOMPARE(_app->navigator()->routeNames(), (QStringList{"splash_screen", "login"}));
    // The handshake failed before any byte of the request: the server never saw the password.
    QCOMPARE(server.requestCount(), size_t(0));
    // The outer ok is the read itself succeeding; the inner optional is empty because authenticate
    // never got a reply to store.
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok());
    QVERIFY(!stored.value->has_value());
}

void TestHttpsBackend::uploadChecksTheCertificateToo_data()
{
    // Each row runs the upload once: true issues the server certificate from the trusted
    // authority, false from the stranger.
    QTest::addColumn<bool>("trusted");
    QTest::newRow("trusted authority") << true;
    QTest::newRow("another authority") << false;
}

void TestHttpsBackend::uploadChecksTheCertificateToo()
{
    // Uploads have a manager of their own, on a thread of their own: the same trust, and the bytes whole
    // through TLS.
    QFETCH(bool, trusted);
    const ServerCertificate certificate =
        (trusted ? _trustedCa : _strangerCa)->issueServerCertificate(QStringLiteral("upload"));
    RecordingServer server(certificate.certificateFile, certificate.keyFile);
    server.makeCurrent();
    server.reply("POST", "/api/v1/upload/address", 201, R"({"ok":true})");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adresses.xlsx"));
    // Just over 3 MiB, filled with a pattern that varies by position (byte 40 holds 280 mod 251 =
    // 29) rather than zeros, so the final comparison checks content and not just length.
    QByteArray workbook(3 * 1024 * 1024 + 11, Qt::Uninitialized);
    for (qsizetype i = 0; i < workbook.size(); ++i)
        workbook[i] = char(i * 7 % 251);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(workbook) == workbook.size());
    file.close();
    // The upload goes straight through Api, not the screen, so the token it sends comes from the
    // auth data put in the locator here.
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-1")});

    const auto outcome = awaitTask(Api::uploadAdress({{QStringLiteral("file"), Zfile{path}}}));
    // With the untrusted certificate the result must be a SocketFailure, and the server must have
    // recorded no request at all.
    if (!trusted) {
        QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
        QCOMPARE(server.requestCount(), size_t(0));
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    const RecordedRequest request = server.lastRequest();
    QCOMPARE(request.header("Authorization"), std::string("Bearer tok-1"));
    // A single multipart part, the "file" field, whose content must equal the written bytes
    // exactly.
    QCOMPARE(request.parts.size(), size_t(1));
    QVERIFY(QByteArray::fromStdString(request.parts[0].content) == workbook);
}

QTEST_MAIN(TestHttpsBackend)
#include "tst_https_backend.moc"
