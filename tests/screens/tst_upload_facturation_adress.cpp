/*
 * Tests the page that uploads a workbook of billing addresses. init() opens the settings screen in
 * a fresh ScreenTest before each case, and cleanup() drops it. Each case then navigates to the
 * upload page, picks a workbook through the scripted file dialog and checks what the form shows
 * and what reaches the fake server. The warning line depends on the flag passed with the
 * navigation, and a successful upload ends on the invoice list with a message.
 */
#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/facturation_interco_page.h"
#include "screens/upload_facturation_adress.h"
#include "shell/main_page.h"
#include "shell/side_bar.h"
#include "support/quiet.h"
#include "support/screen_test.h"

#include <QLabel>
#include <QTest>

// The billing-address upload, reached from the settings (no warning) or from the traffic registration.
class TestUploadFacturationAdress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void warningLineFollowsTheFlag_data();
    void warningLineFollowsTheFlag();
    void chargerWithoutWorkbookSendsNothing();
    void successLeavesTheInvoiceListAlone();

private:
    UploadFacturationAdress *_page() const;
    // The button is looked up again on each call, so it always belongs to the page shown at that
    // moment.
    LoadingButton *_submit() const { return _page()->findChild<LoadingButton *>(QStringLiteral("submitButton")); }
    void _pickWorkbook(const QString &path);

    // Owns the screen for one case; it is made in init() and destroyed in cleanup().
    std::unique_ptr<ScreenTest> _screen;
};

void TestUploadFacturationAdress::init()
{
    _screen = std::make_unique<ScreenTest>();
    _screen->open(QStringLiteral("settings"));
}

void TestUploadFacturationAdress::cleanup()
{
    _screen.reset();
}

UploadFacturationAdress *TestUploadFacturationAdress::_page() const
{
    // Returns the shown page as the upload page; the cases QVERIFY it where navigation might not
    // have reached it.
    return _screen->page<UploadFacturationAdress>();
}

void TestUploadFacturationAdress::_pickWorkbook(const QString &path)
{
    // The dialog's answer is scripted before the tile is clicked, so the click opens no real
    // dialog. The wait ends once the form holds the file as a Zfile.
    _screen->dialogs().choose(path);
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerTile")), Qt::LeftButton);
    QTRY_VERIFY(std::holds_alternative<Zfile>(_page()->bloc()->getFormValues().value(QStringLiteral("file"))));
}

void TestUploadFacturationAdress::warningLineFollowsTheFlag_data()
{
    QTest::addColumn<bool>("redirected");
    QTest::newRow("from the registration") << true;
    QTest::newRow("from the settings") << false;
}

void TestUploadFacturationAdress::warningLineFollowsTheFlag()
{
    QFETCH(bool, redirected);
    // The second argument carries the redirect flag that decides whether the warning line is
    // shown.
    NavigationService::navigate(QStringLiteral("facturation_adress"), redirected);
    QVERIFY(_page());
    auto *warning = _page()->findChild<QLabel *>(QStringLiteral("addressWarning"));
    // Without a redirect the label may be absent or hidden; either passes.
    QCOMPARE(warning && warning->isVisible(), redirected);
    if (redirected)
        QCOMPARE(warning->text(), QStringLiteral("Veuillez charger d'abord les adresses de la facturation"));
    QVERIFY(_submit()->isEnabled());
    QCOMPARE(_submit()->text(), QStringLiteral("Charger"));
    shoot(_screen->outer(),
          redirected ? QStringLiteral("upload_adress_redirected") : QStringLiteral("upload_adress_settings"));
}

void TestUploadFacturationAdress::chargerWithoutWorkbookSendsNothing()
{
    NavigationService::navigate(QStringLiteral("facturation_adress"), false);
    QTest::mouseClick(_submit(), Qt::LeftButton);
    // Submitting with no file shows the error, sends no request and leaves the button disabled
    // until the form changes.
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel contenant les adresses"});
    QVERIFY(!_submit()->isEnabled());
    QCOMPARE(_screen->screenRequests().size(), size_t(0));
    shoot(_screen->outer(), QStringLiteral("upload_adress_refused"));

    // A workbook clears the message; removing it brings the message back.
    _pickWorkbook(_screen->workbook(QStringLiteral("adresses.xlsx")));
    QTRY_VERIFY(shownErrors(_page()).isEmpty());
    QVERIFY(_submit()->isEnabled());
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerRemove")), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel contenant les adresses"});
}

void TestUploadFacturationAdress::successLeavesTheInvoiceListAlone()
{
    // Redirected from the registration, which found no billing address.
    _screen->server().reply("GET", "/api/v1/invoice/check", 200, "{}");
    _screen->server().reply("POST", "/api/v1/upload/address", 200, R"({"inserted":12})");
    _screen->open(QStringLiteral("facturations"));
    NavigationService::navigate(QStringLiteral("register_register"));
    QTRY_COMPARE(_screen->inner()->routeNames(),
                 (QStringList{"facturations", "register_register", "facturation_adress"}));
    QVERIFY(_page()->findChild<QLabel *>(QStringLiteral("addressWarning")));

    // The workbook is written with this text as its content, which the upload's file part must
    // carry unchanged.
    const QString workbook = _screen->workbook(QStringLiteral("adresses.xlsx"), "adresses des partenaires");
    _pickWorkbook(workbook);
    QTest::mouseClick(_submit(), Qt::LeftButton);
    // After success, the two pages pushed over the list are popped, leaving only facturations.
    QTRY_COMPARE(_screen->inner()->routeNames(), QStringList{"facturations"});
    QVERIFY(MessageBar::current());
    QCOMPARE(MessageBar::current()->text(), QStringLiteral("Votre fichier a bien été enregistré"));
    // The side bar ends with no item selected.
    QTRY_COMPARE(_screen->mainPage()->sideBar()->selection().itemIndex, std::nullopt);
    shoot(_screen->outer(), QStringLiteral("upload_adress_done"));

    // The last recorded request is the upload: a single multipart part named file, carrying the
    // workbook's name and content.
    const RecordedRequest request = _screen->screenRequests().back();
    QCOMPARE(request.target, std::string("/api/v1/upload/address"));
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, std::string("adresses.xlsx"));
    QCOMPARE(request.parts[0].content, std::string("adresses des partenaires"));
}

QTEST_MAIN(TestUploadFacturationAdress)
#include "tst_upload_facturation_adress.moc"
