#include "devserver_process.h"
#include "sample_workbooks.h"

#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/number_text.h"
#include "components/custom_dropdown_menu.h"
#include "components/message_bar.h"
#include "components/multiple_image_picker.h"
#include "components/overlay_notifications.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/screen_fixture.h"
#include "shell/main_page.h"
#include "shell/my_app.h"
#include "shell/navigator.h"
#include "shell/setup_locator.h"
#include "shell/side_bar.h"
#include "shell/side_bar_item_widget.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/screenshot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString matricule = QStringLiteral("E2E01");
const QString firstPassword = QStringLiteral("premier-jour");
const QString newPassword = QStringLiteral("second-jour");
const QString savedMessage = QStringLiteral("Votre fichier a bien été enregistré");

} // namespace

// A whole day of work, in order, against the real stand-in backend running as its own process: each test
// function is one step of the same scenario and starts where the previous one left the window. Only the
// native file dialogs and "open with the default application" are scripted.
class TestWorkday : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void signIn();
    void missingFileCheck();
    void changePasswordSignsOut();
    void signInWithNewPassword();

private:
    Navigator *_outer() const { return _app->navigator(); }
    MainPage *_mainPage() const { return qobject_cast<MainPage *>(_outer()->currentPage()); }
    Navigator *_inner() const { return _mainPage() ? _mainPage()->innerNavigator() : nullptr; }
    QWidget *_page() const { return _inner() ? _inner()->currentPage() : nullptr; }
    // The shown control whose accessible name is `name`; null when there is none.
    template<class T = QWidget>
    T *_shown(const QString &name) const { return findByAccessibleName<T>(_app.get(), name); }
    QWidget *_sideBarItem(const QString &label) const;
    QString _sample(const QString &name) const { return QDir(_samples).filePath(name); }
    QString _output(const QString &name) const { return _dir.filePath(QStringLiteral("out/") + name); }
    // Types `text` into the shown field labelled `label`, replacing what it held.
    void _type(const QString &label, const QString &text);
    // The login form filled in and sent.
    void _submitLogin(const QString &password);
    QString _messageBarText() const { return MessageBar::current() ? MessageBar::current()->text() : QString(); }

    QTemporaryDir _dir;
    QString _samples;
    std::unique_ptr<DevserverProcess> _server;
    ScriptedFileDialogs *_dialogs = nullptr;
    RecordingFileOpener *_opener = nullptr;
    std::unique_ptr<MyApp> _app;
    bool _earlierStepFailed = false;
};

void TestWorkday::initTestCase()
{
    QVERIFY(_dir.isValid());
    QVERIFY(QDir(_dir.path()).mkpath(QStringLiteral("out")));

    // The sample workbooks a user would upload, made by the tool the demo uses.
    _samples = _dir.filePath(QStringLiteral("samples"));
    QProcess sampleTool;
    sampleTool.start(QStringLiteral(SAMPLE_TOOL_EXECUTABLE), {_samples});
    QVERIFY(sampleTool.waitForFinished(30000));
    QCOMPARE(sampleTool.exitCode(), 0);

    // A fresh database with one fresh user: no address, no invoice yet.
    _server = std::make_unique<DevserverProcess>(_dir.filePath(QStringLiteral("backend.sqlite")));
    QCOMPARE(_server->addUser(matricule, firstPassword, QStringLiteral("Awa Koné")), QString());
    _server->start();
    QTRY_VERIFY_WITH_TIMEOUT(_server->port() > 0 || _server->hasEnded(), 15000);
    QVERIFY2(_server->port() > 0, "the devserver did not start");
    BackendClient::setBaseUrlForTesting(_server->baseUrl());

    _dialogs = &ScriptedFileDialogs::install();
    _opener = &RecordingFileOpener::install();
    setupLocator();
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok()); // start as a user who never signed in

    _app = std::make_unique<MyApp>();
    _app->resize(1280, 860);
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"splash_screen", "login"}));
}

void TestWorkday::init()
{
    if (_earlierStepFailed)
        QSKIP("an earlier step of the scenario failed");
}

void TestWorkday::cleanup()
{
    if (QTest::currentTestFailed()) {
        _earlierStepFailed = true;
        saveScreenshot(_app.get(), QStringLiteral("workday_failed_%1").arg(QTest::currentTestFunction()));
    }
}

void TestWorkday::cleanupTestCase()
{
    OverlayNotifications::instance().close();
    _app.reset();
    _server.reset();
}

QWidget *TestWorkday::_sideBarItem(const QString &label) const
{
    return _mainPage() ? findByAccessibleName<SideBarItemWidget>(_mainPage()->sideBar(), label) : nullptr;
}

void TestWorkday::_type(const QString &label, const QString &text)
{
    auto *field = _shown<QLineEdit>(label);
    QVERIFY2(field, qPrintable(label));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void TestWorkday::_submitLogin(const QString &password)
{
    QTRY_VERIFY(_shown<QLineEdit>(QStringLiteral("Matricule")));
    _type(QStringLiteral("Matricule"), matricule);
    _type(QStringLiteral("Mot de passe"), password);
    auto *submit = _shown<QPushButton>(QStringLiteral("Se connecter"));
    QTRY_VERIFY(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);
}

void TestWorkday::signIn()
{
    _submitLogin(firstPassword);
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"splash_screen", "login", "/"}));
    QCOMPARE(_inner()->routeNames(), QStringList{"home"});
    auto *userName = _mainPage()->findChild<QLabel *>(QStringLiteral("userName"));
    QTRY_COMPARE(userName->text(), QStringLiteral("A. Koné"));

    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && stored.value->has_value());
    saveScreenshot(_app.get(), QStringLiteral("workday_signed_in"));
}

void TestWorkday::missingFileCheck()
{
    QTest::mouseClick(_sideBarItem(QStringLiteral("Tallyvane")), Qt::LeftButton);
    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("home"));
    chooseItem(_page()->findChild<CustomDropdownMenu *>(QStringLiteral("nodeDropdown")), QStringLiteral("MSC"));

    const QString nodeExport = _sample(QStringLiteral("export_msc.xlsx"));
    _dialogs->choose(nodeExport);
    QTest::mouseClick(_shown(QStringLiteral("Cliquez pour choisir ou glissez déposez des fichiers")), Qt::LeftButton);
    auto *picker = _page()->findChild<MultipleImagePicker *>();
    QTRY_COMPARE(picker->files().size(), 1);

    const QString saved = _output(QStringLiteral("fichiers_manquants.xlsx"));
    _dialogs->choose(saved);
    QTest::mouseClick(_shown(QStringLiteral("Telecharger")), Qt::LeftButton);
    QTRY_COMPARE(_messageBarText(), savedMessage);
    QCOMPARE(_dialogs->requests().last().kind, ScriptedFileDialogs::Kind::SaveFile);
    QCOMPARE(_dialogs->requests().last().suggestedName, QStringLiteral("missing_file.xlsx"));
    saveScreenshot(_app.get(), QStringLiteral("workday_missing_files"));

    // The backend's spreadsheet, saved unchanged: one row per file the export lacks, under a header.
    const QStringList expected = missingFiles(nodeExport);
    QVERIFY(!expected.isEmpty());
    const QList<QStringList> rows = sheetTexts(saved);
    QCOMPARE(rows.size(), expected.size() + 1);
    for (const QString &name : expected) {
        const bool listed = std::any_of(rows.begin(), rows.end(), [&name](const QStringList &row) {
            return row.contains(name);
        });
        QVERIFY2(listed, qPrintable(name));
    }

    QTest::mouseClick(MessageBar::current()->actionButton(), Qt::LeftButton);
    QCOMPARE(_opener->openedFiles(), QStringList{saved});
}

void TestWorkday::changePasswordSignsOut()
{
    QTest::mouseClick(_sideBarItem(QStringLiteral("Paramètres")), Qt::LeftButton);
    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("settings"));
    _type(QStringLiteral("Mot de passe actuel"), firstPassword);
    _type(QStringLiteral("Nouveau mot de passe"), newPassword);
    QTest::mouseClick(_shown(QStringLiteral("Enregistrer")), Qt::LeftButton);

    // Signed out: the login screen alone, and no stored session left.
    QTRY_COMPARE(_outer()->routeNames(), QStringList{"login"});
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
}

void TestWorkday::signInWithNewPassword()
{
    _submitLogin(firstPassword);
    QTRY_VERIFY(_shown(QStringLiteral("Erreur d'authentification")));
    QCOMPARE(_outer()->routeNames(), QStringList{"login"});
    OverlayNotifications::instance().close();

    _submitLogin(newPassword);
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"login", "/"}));
    QCOMPARE(_inner()->routeNames(), QStringList{"home"});
}

QTEST_MAIN(TestWorkday)
#include "tst_workday.moc"
