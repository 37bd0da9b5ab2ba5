#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "navigation/navigation_service.h"
#include "platform/scripted_file_dialogs.h"
#include "screen_fixture.h"
#include "screens/facturation_interco_page.h"
#include "screens/upload_facturation_adress.h"
#include "shell/main_page.h"
#include "shell/side_bar.h"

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
    void chargerWithoutWorkbookLogsFalseAndSendsNothing();
    void successLeavesTheInvoiceListAlone();
    void pressWhileRunningOnlyLogs();
    void failureKeepsTheForm();
    void screenLeftBeforeTheReply();

private:
    UploadFacturationAdress *_page() const;
    LoadingButton *_submit() const { return _page()->findChild<LoadingButton *>(QStringLiteral("submitButton")); }
    void _pickWorkbook(const QString &path);

    std::unique_ptr<ScreenFixture> _fixture;
    std::unique_ptr<MainPage> _main;
};

void TestUploadFacturationAdress::init()
{
    _fixture = std::make_unique<ScreenFixture>();
    _main = _fixture->openMainPage(QStringLiteral("settings"));
}

void TestUploadFacturationAdress::cleanup()
{
    if (MessageBar::current())
        MessageBar::current()->dismiss();
    _main.reset();
    _fixture.reset();
}

UploadFacturationAdress *TestUploadFacturationAdress::_page() const
{
    return qobject_cast<UploadFacturationAdress *>(_main->innerNavigator()->currentPage());
}

void TestUploadFacturationAdress::_pickWorkbook(const QString &path)
{
    _fixture->dialogs().choose(path);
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
    NavigationService::navigate(QStringLiteral("facturation_adress"), redirected);
    QVERIFY(_page());
    auto *warning = _page()->findChild<QLabel *>(QStringLiteral("addressWarning"));
    QCOMPARE(warning && warning->isVisible(), redirected);
    if (redirected)
        QCOMPARE(warning->text(), QStringLiteral("Veuillez charger d'abord les adresses de la facturation"));
    QVERIFY(_submit()->isEnabled());
    QCOMPARE(_submit()->text(), QStringLiteral("Charger"));
    shoot(_main.get(),
          redirected ? QStringLiteral("upload_adress_redirected") : QStringLiteral("upload_adress_settings"));
}

void TestUploadFacturationAdress::chargerWithoutWorkbookLogsFalseAndSendsNothing()
{
    NavigationService::navigate(QStringLiteral("facturation_adress"), false);
    QTest::ignoreMessage(QtDebugMsg, "false");
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel contenant les adresses"});
    QVERIFY(!_submit()->isEnabled());
    QCOMPARE(_fixture->screenRequests().size(), size_t(0));
    shoot(_main.get(), QStringLiteral("upload_adress_refused"));

    // A workbook clears the message; removing it brings the message back.
    _pickWorkbook(_fixture->workbook(QStringLiteral("adresses.xlsx")));
    QTRY_VERIFY(shownErrors(_page()).isEmpty());
    QVERIFY(_submit()->isEnabled());
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerRemove")), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel contenant les adresses"});
}

void TestUploadFacturationAdress::successLeavesTheInvoiceListAlone()
{
    // Redirected from the registration, which found no billing address.
    _fixture->server().reply("GET", "/api/v1/invoice/check", 200, "{}");
    _fixture->server().reply("POST", "/api/v1/upload/address", 200, R"({"inserted":12})");
    _main = _fixture->openMainPage(QStringLiteral("facturations"));
    NavigationService::navigate(QStringLiteral("register_register"));
    QTRY_COMPARE(_main->innerNavigator()->routeNames(),
                 (QStringList{"facturations", "register_register", "facturation_adress"}));
    QVERIFY(_page()->findChild<QLabel *>(QStringLiteral("addressWarning")));

    const QString workbook = _fixture->workbook(QStringLiteral("adresses.xlsx"), "adresses des partenaires");
    _pickWorkbook(workbook);
    QTest::ignoreMessage(QtDebugMsg, "true");
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_main->innerNavigator()->routeNames(), QStringList{"facturations"});
    QVERIFY(MessageBar::current());
    QCOMPARE(MessageBar::current()->text(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_main->sideBar()->selection().itemIndex, std::nullopt);
    shoot(_main.get(), QStringLiteral("upload_adress_done"));

    const RecordedRequest request = _fixture->screenRequests().back();
    QCOMPARE(request.target, std::string("/api/v1/upload/address"));
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, std::string("adresses.xlsx"));
    QCOMPARE(request.parts[0].content, std::string("adresses des partenaires"));
}

void TestUploadFacturationAdress::pressWhileRunningOnlyLogs()
{
    NavigationService::navigate(QStringLiteral("facturation_adress"), false);
    HeldReply held(_fixture->server(), "POST", "/api/v1/upload/address", 200, "{}");
    _pickWorkbook(_fixture->workbook(QStringLiteral("adresses.xlsx")));
    QTest::ignoreMessage(QtDebugMsg, "true");
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_VERIFY(_submit()->isLoading());
    QTRY_COMPARE(_fixture->screenRequests().size(), size_t(1));
    QTest::ignoreMessage(QtDebugMsg, "true"); // one more log line, nothing sent
    QMetaObject::invokeMethod(_submit(), "click");
    held.release();
    QTRY_COMPARE(_main->innerNavigator()->routeNames(), QStringList{"facturations"});
    QCOMPARE(_fixture->screenRequests().size(), size_t(1));
}

void TestUploadFacturationAdress::failureKeepsTheForm()
{
    NavigationService::navigate(QStringLiteral("facturation_adress"), false);
    _fixture->server().reply("POST", "/api/v1/upload/address", 422, R"({"code":"bad_workbook"})");
    const QString workbook = _fixture->workbook(QStringLiteral("adresses.xlsx"));
    _pickWorkbook(workbook);
    QTest::ignoreMessage(QtDebugMsg, "true");
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(shownCard(_page()), QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard"));
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading()); // the snapshot arrives on a later turn
    QCOMPARE(_main->innerNavigator()->routeNames(), (QStringList{"settings", "facturation_adress"}));
    QVERIFY(!MessageBar::current());
    QCOMPARE(std::get<Zfile>(_page()->bloc()->getFormValues().value(QStringLiteral("file"))).url, workbook);
}

void TestUploadFacturationAdress::screenLeftBeforeTheReply()
{
    NavigationService::navigate(QStringLiteral("facturation_adress"), false);
    HeldReply held(_fixture->server(), "POST", "/api/v1/upload/address", 200, "{}");
    _pickWorkbook(_fixture->workbook(QStringLiteral("adresses.xlsx")));
    QTest::ignoreMessage(QtDebugMsg, "true");
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_fixture->screenRequests().size(), size_t(1));
    QPointer<QWidget> upload = _page();
    QVERIFY(_main->innerNavigator()->pop());
    held.release();
    QTRY_VERIFY(!upload);
    QTest::qWait(200);
    QCOMPARE(_main->innerNavigator()->routeNames(), QStringList{"settings"});
    QVERIFY(!MessageBar::current());
}

QTEST_MAIN(TestUploadFacturationAdress)
#include "tst_upload_facturation_adress.moc"
