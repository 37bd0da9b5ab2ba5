/*
 * Drives the home page's missing-file form through its real widgets. Each test gets a fresh
 * ScreenTest opened on the home route, picks a node in the dropdown, adds workbooks through the
 * scripted file dialog and submits. It then checks the requests the server recorded, the dialogs
 * asked for, the message bar and the error card. A reply is saved through a second dialog, so
 * tests script its answer before submitting and expect two dialog requests in all.
 */
#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "components/pickers/multiple_image_picker.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/home_page.h"
#include "support/quiet.h"
#include "support/screen_test.h"
#include "support/zip_archive.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

// The missing-file check, driven through its controls against a real server.
class TestHomePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void submitWithoutNodeSendsNothing();
    void noWorkbookEverAddedShowsGeneralCard();
    void allWorkbooksRemovedSendsNoPart();
    void successSavesTheReplyAndOffersToOpenIt();
    void cancelledSaveShowsNothing();

private:
    // Looked up from the screen on each call rather than kept.
    HomePage *_page() const;
    CustomDropdownMenu *_nodes() const
    {
        return _page()->findChild<CustomDropdownMenu *>(QStringLiteral("nodeDropdown"));
    }
    LoadingButton *_submit() const { return _page()->findChild<LoadingButton *>(QStringLiteral("submitButton")); }
    // Adds workbooks through the picker's dialog and waits until the form holds them.
    void _addWorkbooks(const QStringList &paths);

    std::unique_ptr<ScreenTest> _screen;
};

void TestHomePage::init()
{
    _screen = std::make_unique<ScreenTest>();
    _screen->open(QStringLiteral("home"));
}

void TestHomePage::cleanup()
{
    _screen.reset();
}

HomePage *TestHomePage::_page() const
{
    return _screen->page<HomePage>();
}

void TestHomePage::_addWorkbooks(const QStringList &paths)
{
    // The count before adding lets the wait below work for later calls too.
    const qsizetype before = _page()->findChild<MultipleImagePicker *>()->files().size();
    _screen->dialogs().choose(paths);
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox")), Qt::LeftButton);
    // Counts the Zfile list held under the form's files value, or zero when that value holds
    // another type. The wait needs the form, not just the picker, to have taken the files.
    const auto heldByForm = [this] {
        const FormValue files = _page()->bloc()->getFormValues().value(QStringLiteral("files"));
        return std::holds_alternative<QList<Zfile>>(files) ? std::get<QList<Zfile>>(files).size() : qsizetype(0);
    };
    QTRY_COMPARE(heldByForm(), before + paths.size());
}

void TestHomePage::submitWithoutNodeSendsNothing()
{
    QVERIFY(_page());
    QVERIFY(_submit()->isEnabled()); // a fresh form counts as valid
    QCOMPARE(_submit()->text(), QStringLiteral("Telecharger"));
    QVERIFY(shownErrors(_page()).isEmpty());
    shoot(_screen->outer(), QStringLiteral("home_page_fresh"));

    // Submitting with no node shows the validation error, disables the button and sends nothing.
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez selection un noeud"});
    QVERIFY(!_submit()->isEnabled());
    QCOMPARE(_screen->server().requestCount(), size_t(0));
    shoot(_screen->outer(), QStringLiteral("home_page_refused"));

    // Choosing a node clears the error and enables submit again.
    chooseItem(_nodes(), QStringLiteral("CCN"));
    QTRY_VERIFY(shownErrors(_page()).isEmpty());
    QVERIFY(_submit()->isEnabled());
}

void TestHomePage::noWorkbookEverAddedShowsGeneralCard()
{
    // A node but no workbook ever added: a general error card appears and no request is sent.
    chooseItem(_nodes(), QStringLiteral("MSC"));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_screen->card(), QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard"));
    QCOMPARE(_screen->server().requestCount(), size_t(0));
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading()); // the snapshot arrives on a later turn
}

void TestHomePage::allWorkbooksRemovedSendsNoPart()
{
    _screen->server().reply("POST", "/api/v1/air", 200, zipArchive().toStdString(), "application/octet-stream");
    chooseItem(_nodes(), QStringLiteral("AIR"));
    _addWorkbooks({_screen->workbook(QStringLiteral("a.xlsx"))});
    // Removing every file after adding one is not the same as never adding any: this time the
    // request goes out, with no file parts.
    QTest::mouseClick(_page()->findChild<QPushButton *>(QStringLiteral("deleteAllFilesButton")), Qt::LeftButton);
    _screen->dialogs().cancel(); // the save dialog that follows the reply
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_screen->server().requestCount(), size_t(1));
    const RecordedRequest request = _screen->server().lastRequest();
    QCOMPARE(request.target, std::string("/api/v1/air"));
    QVERIFY(request.parts.empty());
    QTRY_COMPARE(_screen->dialogs().requests().size(), 2); // the picker's, then the save dialog
}

void TestHomePage::successSavesTheReplyAndOffersToOpenIt()
{
    // The reply's bytes are what must end up in the saved file, unchanged.
    const std::string spreadsheet = zipArchive(20).toStdString();
    _screen->server().reply("POST", "/api/v1/ggsn", 200, spreadsheet,
                            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    chooseItem(_nodes(), QStringLiteral("GGSN"));
    const QString a = _screen->workbook(QStringLiteral("a.xlsx"));
    const QString b = _screen->workbook(QStringLiteral("b.xlsm"));
    _addWorkbooks({a, b});
    shoot(_screen->outer(), QStringLiteral("home_page_workbooks"));
    // Named with the process id so the file is specific to this run of the test.
    const QString target =
        QDir::temp().filePath(QStringLiteral("tallyvane-missing-%1.xlsx").arg(QCoreApplication::applicationPid()));
    _screen->dialogs().choose(target);

    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_VERIFY(MessageBar::current());
    MessageBar *bar = MessageBar::current();
    QCOMPARE(bar->text(), QStringLiteral("Votre fichier a bien été enregistré"));
    QCOMPARE(bar->actionButton()->text(), QStringLiteral("Ouvrir le fichier"));
    shoot(_screen->outer(), QStringLiteral("home_page_saved"));

    const RecordedRequest request = _screen->server().lastRequest();
    QCOMPARE(request.target, std::string("/api/v1/ggsn"));
    QCOMPARE(request.header("Authorization"), std::string("Bearer tok-screens"));
    // One multipart part per workbook, in the order added, each named by its base file name.
    QCOMPARE(request.parts.size(), size_t(2));
    QCOMPARE(request.parts[0].filename, std::string("a.xlsx"));
    QCOMPARE(request.parts[1].filename, std::string("b.xlsm"));
    const ScriptedFileDialogs::Request save = _screen->dialogs().requests().last();
    QCOMPARE(save.kind, ScriptedFileDialogs::Kind::SaveFile);
    // The save dialog suggests a fixed name whatever the node.
    QCOMPARE(save.suggestedName, QStringLiteral("missing_file.xlsx"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(), spreadsheet); // exactly the reply's bytes
    saved.remove();

    // The bar's action opens the saved file through the recording opener.
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    QCOMPARE(_screen->opener().openedFiles(), QStringList{target});
    // Nothing is reset: the same files can be sent again.
    QCOMPARE(_nodes()->comboBox()->currentText(), QStringLiteral("GGSN"));
    QCOMPARE(_page()->findChild<MultipleImagePicker *>()->files(), (QList<Zfile>{{a}, {b}}));
    QVERIFY(_submit()->isEnabled());
    QCOMPARE(_screen->inner()->routeNames(), QStringList{"home"});
}

void TestHomePage::cancelledSaveShowsNothing()
{
    _screen->server().reply("POST", "/api/v1/msc", 200, zipArchive().toStdString(), "application/octet-stream");
    chooseItem(_nodes(), QStringLiteral("MSC"));
    _addWorkbooks({_screen->workbook(QStringLiteral("a.xlsx"))});
    _screen->dialogs().cancel();
    QTest::mouseClick(_submit(), Qt::LeftButton);
    // Two dialogs: the picker's, then the cancelled save.
    QTRY_COMPARE(_screen->dialogs().requests().size(), 2);
    // A cancelled save brings neither the success bar nor an error card.
    QVERIFY(staysQuiet([this] { return MessageBar::current() || !_screen->card().isEmpty(); }));
    QVERIFY(!MessageBar::current());
    QVERIFY(_screen->card().isEmpty());
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading()); // the snapshot arrives on a later turn
    // The workbook stays in the picker after the cancel.
    QCOMPARE(_page()->findChild<MultipleImagePicker *>()->files().size(), 1);
}

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
