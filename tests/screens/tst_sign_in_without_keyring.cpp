#include "backend/auth_service.h"
#include "backend/secure_store.h"
#include "components/feedback/overlay_notifications.h"
#include "navigation/navigator.h"
#include "platform/keyring_presence.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every place a per-user file could land goes under one fresh folder, so that a secret written anywhere
// in clear is found there.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

// Sign-in on a desktop with no keyring: this program runs on a session bus of its own on which no Secret
// Service provider is running or startable.
class TestSignInWithoutKeyring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void acceptedSignInSaysTheSessionWasNotStored();
};

void TestSignInWithoutKeyring::initTestCase()
{
    QVERIFY(home().isValid());
    QVERIFY2(!KeyringPresence::available(),
             "run through ctest: on a bus where a keyring can start, this proves nothing");
    setupLocator();
}

void TestSignInWithoutKeyring::acceptedSignInSaysTheSessionWasNotStored()
{
    const std::string token = "tok-never-in-clear-7f3a";
    RecordingServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/authenticate", 200, R"({"_id":"u1","accessToken":")" + token + R"("})");
    MyApp app;
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
    QTRY_COMPARE(app.navigator()->routeNames(), (QStringList{"splash_screen", "login"}));

    for (const auto &[label, text] : {std::pair{"Matricule", "M042"}, std::pair{"Mot de passe", "secret"}}) {
        auto *input = findByAccessibleName<QLineEdit>(&app, label);
        input->setFocus();
        QTest::keyClicks(input, text);
    }
    auto *button = findByAccessibleName<QPushButton>(&app, "Se connecter");
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);

    QWidget *card = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *shown : app.findChildren<QWidget *>("overlayNotification"))
            if (shown->isVisible())
                card = shown;
        return card != nullptr;
    }());
    QCOMPARE(card->findChild<QLabel *>("notificationTitle")->text(), QStringLiteral("Session non enregistrée"));
    const QString description = card->findChild<QLabel *>("notificationDescription")->text();
    for (const char *words : {"trousseau de clés", "GNOME Keyring", "KWallet"})
        QVERIFY2(description.contains(QString::fromUtf8(words)), qPrintable(description));

    // The login screen stays, with what was typed; the sign-in was sent once and nothing follows it.
    QCOMPARE(app.navigator()->routeNames(), (QStringList{"splash_screen", "login"}));
    QCOMPARE(findByAccessibleName<QLineEdit>(&app, "Matricule")->text(), QStringLiteral("M042"));
    QCOMPARE(server.requestCount(), size_t(1));
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(!stored.ok() || !stored.value->has_value());

    // Nothing took the keyring's place: the token is in no file of the user's folders.
    QDirIterator files(home().path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(QByteArray::fromStdString(token)), qPrintable(file.fileName()));
    }
}

int main(int argc, char *argv[])
{
    // Before anything reads them: the user's folders and the temporary folder, all inside home().
    const QString root = home().path();
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(variable);
        // Made now: a temporary file cannot be created in a folder that does not exist.
        if (!QDir().mkpath(folder))
            qFatal("cannot make %s", qPrintable(folder));
        qputenv(variable, QFile::encodeName(folder));
    }
    QApplication app(argc, argv);
    TestSignInWithoutKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sign_in_without_keyring.moc"
