#include "backend/backend_client.h"
#include "backend/secure_store.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/feedback/upload_owner.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "components/pickers/multiple_image_picker.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/form_screen.h"
#include "shell/main_page.h"
#include "support/gated_backend.h"
#include "support/quiet.h"
#include "support/recording_server.h"
#include "support/screen_test.h"
#include "support/zip_archive.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <vector>

// The three upload screens (missing-file check, traffic registration, billing addresses) seen from outside
// against a backend that lets each upload go only as far as the test says: a second press, the failure
// cards, leaving while the workbook is still being sent or once it is all sent, and no longer waiting for
// the backend's answer.
class TestUploadScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void secondPressWhileRunningSendsNothing_data();
    void secondPressWhileRunningSendsNothing();
    void failureCards_data();
    void failureCards();
    void leavingWhileSendingAsksFirst_data();
    void leavingWhileSendingAsksFirst();
    void leavingOnceSentTellsTheOutcomeThere_data();
    void leavingOnceSentTellsTheOutcomeThere();
    void noLongerWaitingIsNoCancel_data();
    void noLongerWaitingIsNoCancel();

private:
    void _screens();
    // Opens the screen over the settings (so that a page lies beneath it) and fills it with a workbook of
    // `bytes`; _send then presses its button, and the upload starts.
    void _fill(const QString &screen, const QByteArray &bytes);
    void _send(const QString &screen, const QByteArray &bytes);
    FormScreen *_page() const { return _screen->page<FormScreen>(); }
    LoadingButton *_submit() const { return _page()->findChild<LoadingButton *>(QStringLiteral("submitButton")); }
    TransferProgressView *_progress() const
    {
        return _page()->findChild<TransferProgressView *>(QStringLiteral("uploadProgress"));
    }

    std::unique_ptr<ScreenTest> _screen;
    std::unique_ptr<GatedBackend> _backend;
};

namespace {

// A session store that always works, so that signing out needs no keyring.
class MemoryStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

// The screens, by a row's name and their route.
const std::vector<std::pair<const char *, const char *>> &uploadScreens()
{
    static const std::vector<std::pair<const char *, const char *>> screens{
        {"missing-file check", "home"}, {"traffic", "register_register"}, {"billing addresses", "facturation_adress"}};
    return screens;
}

// The big workbook outgrows the system's buffers, so that its upload stalls part of the way out.
const QByteArray bigWorkbook(64 * 1000 * 1000, 'w');
const QByteArray smallWorkbook("PK\x03\x04 workbook");

QString workbookName(const QString &screen)
{
    return screen == QStringLiteral("home")                 ? QStringLiteral("msc.xlsx")
           : screen == QStringLiteral("facturation_adress") ? QStringLiteral("adresses.xlsx")
                                                            : QStringLiteral("voix.xlsx");
}

// What a success says, by the screen that sent it (the missing-file check saves the reply instead).
QString doneText(const QString &screen)
{
    return screen == QStringLiteral("facturation_adress")  ? QStringLiteral("Votre fichier a bien été enregistré")
           : screen == QStringLiteral("register_register") ? QStringLiteral("Votre fichier a bien été charger")
                                                           : QString();
}

// The screenshots' names.
QString shotName(const QString &screen, const char *moment)
{
    const QString prefix = screen == QStringLiteral("home")                ? QStringLiteral("home_page")
                           : screen == QStringLiteral("register_register") ? QStringLiteral("interco")
                                                                           : QStringLiteral("upload_adress");
    return prefix + QLatin1Char('_') + QLatin1String(moment);
}

// A side-bar entry other than the screen's own: the selected entry does nothing when clicked.
QString sideBarRoute(const QString &screen)
{
    return screen == QStringLiteral("home") ? QStringLiteral("settings") : QStringLiteral("home");
}

QString sideBarItem(const QString &screen)
{
    return screen == QStringLiteral("home") ? QStringLiteral("sideBarItem_0_2") : QStringLiteral("sideBarItem_0_0");
}

QByteArray successReply(const QString &screen)
{
    return screen == QStringLiteral("home") ? zipArchive() : QByteArray("{}");
}

} // namespace

void TestUploadScreens::init()
{
    _screen = std::make_unique<ScreenTest>();
    _backend = std::make_unique<GatedBackend>();
    _backend->replyToGet(QStringLiteral("/api/v1/invoice/check"), R"({"_id":"adr-1"})");
    _backend->makeCurrent();
    SecureStore::setInstance(std::make_unique<MemoryStore>());
}

void TestUploadScreens::cleanup()
{
    if (QMessageBox *question = UploadOwner::instance().question())
        question->findChild<QPushButton *>(QStringLiteral("keepSendingButton"))->click();
    _screen.reset();
    _backend.reset();
    SecureStore::setInstance(nullptr);
}

void TestUploadScreens::_screens()
{
    QTest::addColumn<QString>("screen");
}

void TestUploadScreens::_fill(const QString &screen, const QByteArray &bytes)
{
    _screen->open(QStringLiteral("settings"));
    NavigationService::navigate(screen, screen == QStringLiteral("facturation_adress") ? QVariant(false) : QVariant());
    QVERIFY(_page());
    _screen->dialogs().choose(_screen->workbook(workbookName(screen), bytes));
    if (screen == QStringLiteral("home")) {
        chooseItem(_page()->findChild<CustomDropdownMenu *>(QStringLiteral("nodeDropdown")), QStringLiteral("MSC"));
        QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox")), Qt::LeftButton);
    } else {
        if (screen == QStringLiteral("register_register"))
            chooseItem(_page()->findChild<CustomDropdownMenu *>(QStringLiteral("kindDropdown")),
                       QStringLiteral("voix"));
        QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerTile")), Qt::LeftButton);
    }
    QTRY_VERIFY(_submit()->isEnabled() && shownErrors(_page()).isEmpty());
    if (screen == QStringLiteral("home")) // its files are optional: the button does not wait for them
        QTRY_COMPARE(_page()->findChild<MultipleImagePicker *>()->files().size(), 1);
    _screen->dialogs().cancel(); // the missing-file check's save dialog, if one comes
}

void TestUploadScreens::_send(const QString &screen, const QByteArray &bytes)
{
    _fill(screen, bytes);
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_backend->uploadsStarted(), 1);
    QTRY_VERIFY(_submit()->isLoading());
}

void TestUploadScreens::secondPressWhileRunningSendsNothing_data()
{
    _screens();
    for (const auto &[name, screen] : uploadScreens())
        QTest::newRow(name) << QString::fromLatin1(screen);
}

void TestUploadScreens::secondPressWhileRunningSendsNothing()
{
    QFETCH(QString, screen);
    _backend->open();
    _send(screen, smallWorkbook);
    QTRY_COMPARE(_backend->wholeBodies(), 1);
    shoot(_screen->outer(), shotName(screen, "running"));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QMetaObject::invokeMethod(_submit(), "click"); // even if the button let it through
    _backend->answerUploads(200, successReply(screen));
    // The screen goes on as after any success; the backend took one upload.
    if (screen == QStringLiteral("home"))
        QTRY_COMPARE(_screen->dialogs().requests().size(), 2); // the save dialog
    else
        QTRY_COMPARE(_screen->messageBar(), doneText(screen));
    QVERIFY(staysQuiet([this] { return _backend->uploadsStarted() > 1; }));
    QCOMPARE(_backend->uploadsStarted(), 1);
}

void TestUploadScreens::failureCards_data()
{
    _screens();
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("card");
    const QString connection = QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer");
    const QString general = QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard");
    for (const auto &[name, screen] : uploadScreens()) {
        QTest::addRow("%s, backend down", name) << QString::fromLatin1(screen) << true << connection;
        QTest::addRow("%s, refused", name) << QString::fromLatin1(screen) << false << general;
    }
}

void TestUploadScreens::failureCards()
{
    QFETCH(QString, screen);
    QFETCH(bool, unreachable);
    QFETCH(QString, card);
    _backend->open();
    if (unreachable) {
        _fill(screen, smallWorkbook);
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
        QTest::mouseClick(_submit(), Qt::LeftButton);
    } else {
        _send(screen, smallWorkbook);
        QTRY_COMPARE(_backend->wholeBodies(), 1);
        _backend->answerUploads(422, R"({"code":"bad_workbook"})");
    }
    // The card as the screen has always shown it, the form as it was, nothing else said.
    QTRY_COMPARE(_screen->card(), card);
    shoot(_screen->outer(), shotName(screen, "failure"));
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading()); // the snapshot arrives on a later turn
    QCOMPARE(_screen->inner()->routeNames(), (QStringList{"settings", screen}));
    QVERIFY(!MessageBar::current());
    QCOMPARE(_screen->dialogs().requests().size(), 1); // no save dialog
    QCOMPARE(_backend->uploadsStarted(), unreachable ? 0 : 1);

    // The form is as it was: the same press sends the same workbook again.
    dismissFeedback();
    _backend->makeCurrent();
    _backend->answerUploads(200, successReply(screen));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_backend->wholeBodies(), unreachable ? 1 : 2);
}

void TestUploadScreens::leavingWhileSendingAsksFirst_data()
{
    _screens();
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("stop");
    for (const auto &[name, screen] : uploadScreens())
        for (const char *way : {"back arrow", "window back request", "side bar", "sign-out"})
            for (const bool stop : {false, true})
                QTest::addRow("%s, %s, %s", name, way, stop ? "stopped" : "kept")
                    << QString::fromLatin1(screen) << QString::fromLatin1(way) << stop;
}

void TestUploadScreens::leavingWhileSendingAsksFirst()
{
    QFETCH(QString, screen);
    QFETCH(QString, way);
    QFETCH(bool, stop);
    _send(screen, bigWorkbook);
    QTRY_VERIFY(!_progress()->text().isEmpty());
    QPointer<FormScreen> page = _page();

    if (way == QStringLiteral("back arrow"))
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("backButton")), Qt::LeftButton);
    else if (way == QStringLiteral("window back request")) // Alt+Left, the mouse's back button
        _screen->outer()->maybePop();
    else if (way == QStringLiteral("side bar"))
        QTest::mouseClick(_screen->mainPage()->findChild<QWidget *>(sideBarItem(screen)), Qt::LeftButton);
    else
        QTest::mouseClick(_screen->mainPage()->findChild<QToolButton *>(QStringLiteral("signOutButton")),
                          Qt::LeftButton);

    // Asked, with the page still in place behind the question.
    QTRY_VERIFY(UploadOwner::instance().question() && UploadOwner::instance().question()->isVisible());
    QMessageBox *question = UploadOwner::instance().question();
    QCOMPARE(
        question->text(),
        way == QStringLiteral("sign-out")
            ? QStringLiteral("Un fichier est encore en cours d'envoi. Si vous vous déconnectez, l'envoi sera arrêté.")
            : QStringLiteral(
                "Le fichier est encore en cours d'envoi. Si vous quittez cette page, l'envoi sera arrêté."));
    auto *keep = question->findChild<QPushButton *>(QStringLiteral("keepSendingButton"));
    auto *stopButton = question->findChild<QPushButton *>(QStringLiteral("stopSendingButton"));
    QCOMPARE(keep->text(), QStringLiteral("Continuer l'envoi"));
    QCOMPARE(stopButton->text(), QStringLiteral("Arrêter l'envoi"));
    QCOMPARE(_screen->page(), page.data());
    const QStringList before = _screen->outer()->routeNames();
    const QStringList innerBefore = _screen->inner()->routeNames();

    if (!stop) {
        QTest::mouseClick(keep, Qt::LeftButton);
        QTRY_VERIFY(!UploadOwner::instance().question());
        QCOMPARE(_screen->outer()->routeNames(), before);
        QCOMPARE(_screen->inner()->routeNames(), innerBefore);
        // The upload goes on to its end, told on the page.
        _backend->answerUploads(200, successReply(screen));
        _backend->open();
        QTRY_COMPARE(_backend->wholeBodies(), 1);
        if (screen == QStringLiteral("home"))
            QTRY_COMPARE(_screen->dialogs().requests().size(), 2);
        else
            QTRY_COMPARE(_screen->messageBar(), doneText(screen));
        QCOMPARE(_backend->uploadsStarted(), 1);
        return;
    }

    QTest::mouseClick(stopButton, Qt::LeftButton);
    if (way == QStringLiteral("sign-out"))
        QTRY_COMPARE(_screen->outer()->routeNames(), QStringList{"login"});
    else if (way == QStringLiteral("side bar"))
        QTRY_COMPARE(_screen->inner()->routeNames(), innerBefore + QStringList{sideBarRoute(screen)});
    else
        QTRY_COMPARE(_screen->inner()->routeNames(), QStringList{"settings"});
    // The backend sees the connection end before the whole workbook; nothing is said of a stop the user
    // chose.
    _backend->open();
    QTRY_COMPARE(_backend->closedByClient(), 1);
    QCOMPARE(_backend->wholeBodies(), 0);
    QCOMPARE(_backend->uploadsStarted(), 1);
    QVERIFY(staysQuiet([this] { return !_screen->card().isEmpty() || MessageBar::current(); }));
}

void TestUploadScreens::leavingOnceSentTellsTheOutcomeThere_data()
{
    _screens();
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    for (const auto &[name, screen] : uploadScreens()) {
        const QString file = QStringLiteral("« %1 » : ").arg(workbookName(QString::fromLatin1(screen)));
        const QString done = doneText(QString::fromLatin1(screen));
        for (const char *way : {"back arrow", "side bar"})
            QTest::addRow("%s, %s, registered", name, way) << QString::fromLatin1(screen) << QString::fromLatin1(way)
                                                           << 200 << (done.isEmpty() ? QString() : file + done);
        QTest::addRow("%s, back arrow, refused", name)
            << QString::fromLatin1(screen) << QStringLiteral("back arrow") << 500
            << file + QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard");
    }
}

void TestUploadScreens::leavingOnceSentTellsTheOutcomeThere()
{
    QFETCH(QString, screen);
    QFETCH(QString, way);
    QFETCH(int, status);
    QFETCH(QString, told);
    _backend->open();
    _send(screen, smallWorkbook);
    QTRY_COMPARE(_backend->wholeBodies(), 1);
    QTRY_COMPARE(_progress()->text(), QStringLiteral("Fichier envoyé, en attente du serveur…"));
    QPointer<FormScreen> page = _page();

    // Nothing to ask: the workbook is with the backend whatever the user does now.
    if (way == QStringLiteral("back arrow")) {
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(_screen->inner()->routeNames(), QStringList{"settings"});
    } else {
        QTest::mouseClick(_screen->mainPage()->findChild<QWidget *>(sideBarItem(screen)), Qt::LeftButton);
        QTRY_COMPARE(_screen->inner()->routeNames(), (QStringList{"settings", screen, sideBarRoute(screen)}));
    }
    QVERIFY(!UploadOwner::instance().question());
    QWidget *there = _screen->page();

    _backend->answerUploads(status, status == 200 ? successReply(screen) : QByteArray(R"({"code":"oops"})"));
    if (status != 200) {
        QTRY_COMPARE(_screen->card(), told);
        QVERIFY(!MessageBar::current());
    } else if (told.isEmpty()) { // the missing-file check asks where to save its spreadsheet
        QTRY_COMPARE(_screen->dialogs().requests().size(), 2);
        QVERIFY(_screen->card().isEmpty());
    } else {
        QTRY_COMPARE(_screen->messageBar(), told);
        QVERIFY(_screen->card().isEmpty());
    }
    // Told where the user is: no page was opened for it.
    QCOMPARE(_screen->page(), there);
    QVERIFY(staysQuiet([this] { return _backend->uploadsStarted() > 1; }));
    QCOMPARE(_backend->uploadsStarted(), 1);
}

void TestUploadScreens::noLongerWaitingIsNoCancel_data()
{
    secondPressWhileRunningSendsNothing_data();
}

void TestUploadScreens::noLongerWaitingIsNoCancel()
{
    QFETCH(QString, screen);
    _backend->open();
    _send(screen, smallWorkbook);
    QTRY_COMPARE(_backend->wholeBodies(), 1);
    QTRY_COMPARE(_progress()->text(), QStringLiteral("Fichier envoyé, en attente du serveur…"));
    auto *button = _progress()->findChild<QPushButton *>(QStringLiteral("cancelTransferButton"));
    QCOMPARE(button->text(), QStringLiteral("Ne plus attendre"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Ne plus attendre"));

    QTest::mouseClick(button, Qt::LeftButton);
    // The backend may register the workbook: the user learns the outcome is unknown, never that the
    // upload was cancelled nor that it failed.
    QTRY_COMPARE(_screen->messageBar(),
                 QStringLiteral("On ne sait pas si « %1 » a été enregistré : vérifiez la liste des factures avant "
                                "de l'envoyer à nouveau")
                     .arg(workbookName(screen)));
    QVERIFY(_screen->card().isEmpty());
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading());
    QCOMPARE(_screen->inner()->routeNames(), (QStringList{"settings", screen}));
    // An answer arriving now changes nothing; the backend had one upload.
    _backend->answerUploads(200, successReply(screen));
    QVERIFY(staysQuiet([this] {
        return _backend->uploadsStarted() > 1 || !_screen->card().isEmpty() || _screen->dialogs().requests().size() > 1;
    }));
    QCOMPARE(_backend->uploadsStarted(), 1);
}

QTEST_MAIN(TestUploadScreens)
#include "tst_upload_screens.moc"
