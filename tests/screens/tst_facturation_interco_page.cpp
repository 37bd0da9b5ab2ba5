#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "components/pickers/document_picker.h"
#include "navigation/navigation_service.h"
#include "platform/scripted_file_dialogs.h"
#include "screen_fixture.h"
#include "screens/facturation_interco_page.h"
#include "shell/main_page.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

// The interco traffic registration: the address check on opening, then the traffic upload.
class TestFacturationIntercoPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void noAddressOpensTheUploadFirst();
    void addressCheckOutcomes_data();
    void addressCheckOutcomes();
    void submitWithNothingShowsBothMessages();
    void smsRegisteredOpensTheInvoiceList();
    void secondPressWhileRunningSendsNothing();
    void failureCards_data();
    void failureCards();
    void screenLeftBeforeTheReply();

private:
    // The registration opened over the invoice list, as its button does; the check answers `check`.
    void _open(int checkStatus, const std::string &check);
    FacturationIntercoPage *_page() const;
    LoadingButton *_submit() const { return _page()->findChild<LoadingButton *>(QStringLiteral("submitButton")); }
    CustomDropdownMenu *_kinds() const
    {
        return _page()->findChild<CustomDropdownMenu *>(QStringLiteral("kindDropdown"));
    }
    void _fill(const QString &kind, const QString &workbook);

    std::unique_ptr<ScreenFixture> _fixture;
    std::unique_ptr<MainPage> _main;
};

void TestFacturationIntercoPage::init()
{
    _fixture = std::make_unique<ScreenFixture>();
}

void TestFacturationIntercoPage::cleanup()
{
    if (MessageBar::current())
        MessageBar::current()->dismiss();
    _main.reset();
    _fixture.reset();
}

void TestFacturationIntercoPage::_open(int checkStatus, const std::string &check)
{
    _fixture->server().reply("GET", "/api/v1/invoice/check", checkStatus, check);
    _main = _fixture->openMainPage(QStringLiteral("facturations"));
    NavigationService::navigate(QStringLiteral("register_register"));
}

FacturationIntercoPage *TestFacturationIntercoPage::_page() const
{
    return _main->innerNavigator()->findChild<FacturationIntercoPage *>();
}

void TestFacturationIntercoPage::_fill(const QString &kind, const QString &workbook)
{
    chooseItem(_kinds(), kind);
    _fixture->dialogs().choose(workbook);
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerTile")), Qt::LeftButton);
    QTRY_VERIFY(std::holds_alternative<Zfile>(_page()->bloc()->getFormValues().value(QStringLiteral("file"))));
}

void TestFacturationIntercoPage::noAddressOpensTheUploadFirst()
{
    _open(200, "{}");
    QTRY_COMPARE(_main->innerNavigator()->routeNames(),
                 (QStringList{"facturations", "register_register", "facturation_adress"}));
    QCOMPARE(_main->innerNavigator()->topRoute()->arguments, QVariant(true));
    QVERIFY(_main->innerNavigator()->currentPage()->findChild<QLabel *>(QStringLiteral("addressWarning"))->isVisible());
    shoot(_main.get(), QStringLiteral("interco_redirected"));

    // Back from the upload: the registration again, its form as it was, and no second check.
    QVERIFY(_main->innerNavigator()->pop());
    QCOMPARE(_main->innerNavigator()->currentPage(), _page());
    chooseItem(_kinds(), QStringLiteral("sms"));
    QTest::qWait(100);
    QCOMPARE(_main->innerNavigator()->routeNames(), (QStringList{"facturations", "register_register"}));
    QCOMPARE(_fixture->screenRequests().size(), size_t(1));
    QCOMPARE(_fixture->screenRequests().back().header("Authorization"), std::string("Bearer tok-screens"));
}

void TestFacturationIntercoPage::addressCheckOutcomes_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply");
    QTest::newRow("addresses exist") << false << 200 << R"({"_id":"adr-1"})";
    QTest::newRow("backend down") << true << 200 << "{}";
    QTest::newRow("backend error") << false << 500 << "{}";
    QTest::newRow("not an object") << false << 200 << "[]";
}

void TestFacturationIntercoPage::addressCheckOutcomes()
{
    QFETCH(bool, unreachable);
    QFETCH(int, status);
    QFETCH(QString, reply);
    if (unreachable)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    _open(status, reply.toStdString());
    QVERIFY(_page());
    QTest::qWait(300); // the check runs after the first frame; nothing must follow it
    QCOMPARE(_main->innerNavigator()->routeNames(), (QStringList{"facturations", "register_register"}));
    QVERIFY(shownCard(_page()).isEmpty());
    chooseItem(_kinds(), QStringLiteral("voix")); // the form can be filled in
    QCOMPARE(std::get<QString>(_page()->bloc()->getFormValues().value(QStringLiteral("db"))), QStringLiteral("voix"));
    if (!unreachable)
        QCOMPARE(_fixture->screenRequests().size(), size_t(1));
}

void TestFacturationIntercoPage::submitWithNothingShowsBothMessages()
{
    _open(200, R"({"_id":"adr-1"})");
    QVERIFY(_submit()->isEnabled());
    shoot(_main.get(), QStringLiteral("interco_fresh"));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()),
                 (QStringList{"Veuillez selectionner un noeud", "Veuillez charger un fichier excel"}));
    QVERIFY(!_submit()->isEnabled());
    shoot(_main.get(), QStringLiteral("interco_refused"));

    // Each message goes with its own value; both are needed to send again.
    _fill(QStringLiteral("voix"), _fixture->workbook(QStringLiteral("trafic.xlsx")));
    QTRY_VERIFY(shownErrors(_page()).isEmpty());
    QVERIFY(_submit()->isEnabled());
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerRemove")), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel"});
    QVERIFY(!_submit()->isEnabled());
    QTest::qWait(50);
    QCOMPARE(_fixture->screenRequests().size(), size_t(1)); // the address check only
}

void TestFacturationIntercoPage::smsRegisteredOpensTheInvoiceList()
{
    _open(200, R"({"_id":"adr-1"})");
    _fixture->server().reply("POST", "/api/v1/factures/.*", 200, R"({"inserted":3})");
    const QString workbook = _fixture->workbook(QStringLiteral("sms mars.xlsb"), "sms traffic");
    _fill(QStringLiteral("sms"), workbook);
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_main->innerNavigator()->routeNames(),
                 (QStringList{"facturations", "register_register", "facturations"}));
    QVERIFY(MessageBar::current());
    QCOMPARE(MessageBar::current()->text(), QStringLiteral("Votre fichier a bien été charger"));
    QVERIFY(MessageBar::current()->isVisible()); // over the invoice list now shown
    shoot(_main.get(), QStringLiteral("interco_done"));

    // The address check may reach the server before or after the registration.
    const std::vector<RecordedRequest> requests = _fixture->screenRequests();
    const auto post =
        std::find_if(requests.begin(), requests.end(), [](const RecordedRequest &r) { return r.method == "POST"; });
    QVERIFY(post != requests.end());
    const RecordedRequest request = *post;
    QCOMPARE(request.target, std::string("/api/v1/factures/sms"));
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, std::string("sms mars.xlsb"));
    QCOMPARE(request.parts[0].content_type, std::string("application/xlsb"));

    // Back: the form is still filled in.
    QVERIFY(_main->innerNavigator()->pop());
    QCOMPARE(_main->innerNavigator()->currentPage(), _page());
    QCOMPARE(_kinds()->comboBox()->currentText(), QStringLiteral("sms"));
    QCOMPARE(_page()->findChild<DocumentPicker *>()->file(), std::optional<QString>(workbook));
    QVERIFY(_submit()->isEnabled());
}

void TestFacturationIntercoPage::secondPressWhileRunningSendsNothing()
{
    _open(200, R"({"_id":"adr-1"})");
    HeldReply held(_fixture->server(), "POST", "/api/v1/factures/call", 200, "{}");
    _fill(QStringLiteral("voix"), _fixture->workbook(QStringLiteral("voix.xlsx")));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_VERIFY(_submit()->isLoading());
    QTRY_COMPARE(_fixture->screenRequests().size(), size_t(2));
    shoot(_main.get(), QStringLiteral("interco_running"));
    QMetaObject::invokeMethod(_submit(), "click");
    held.release();
    QTRY_COMPARE(_main->innerNavigator()->routeNames().size(), 3);
    QTest::qWait(50);
    QCOMPARE(_fixture->screenRequests().size(), size_t(2));
}

void TestFacturationIntercoPage::failureCards_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("card");
    QTest::newRow("backend down") << true << "Veuillez vérifier votre connexion à internet et réessayer";
    QTest::newRow("refused") << false << "Une erreur s'est produite veuillez réesayer plus tard";
}

void TestFacturationIntercoPage::failureCards()
{
    QFETCH(bool, unreachable);
    QFETCH(QString, card);
    _open(200, R"({"_id":"adr-1"})");
    _fixture->server().reply("POST", "/api/v1/factures/call", 400, R"({"code":"bad_workbook"})");
    QTRY_COMPARE(_fixture->screenRequests().size(), size_t(1)); // the check is done
    _fill(QStringLiteral("voix"), _fixture->workbook(QStringLiteral("voix.xlsx")));
    if (unreachable)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(shownCard(_page()), card);
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading()); // the snapshot arrives on a later turn
    QCOMPARE(_main->innerNavigator()->routeNames(), (QStringList{"facturations", "register_register"}));
    QVERIFY(!MessageBar::current());
}

void TestFacturationIntercoPage::screenLeftBeforeTheReply()
{
    // Both the check and the registration still running when the screen is left.
    HeldReply check(_fixture->server(), "GET", "/api/v1/invoice/check", 200, "{}");
    HeldReply registration(_fixture->server(), "POST", "/api/v1/factures/call", 200, "{}");
    _main = _fixture->openMainPage(QStringLiteral("facturations"));
    NavigationService::navigate(QStringLiteral("register_register"));
    _fill(QStringLiteral("voix"), _fixture->workbook(QStringLiteral("voix.xlsx")));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    QTRY_COMPARE(_fixture->screenRequests().size(), size_t(2));
    QPointer<QWidget> page = _page();
    QVERIFY(_main->innerNavigator()->pop());
    check.release();
    registration.release();
    QTRY_VERIFY(!page);
    QTest::qWait(200);
    QCOMPARE(_main->innerNavigator()->routeNames(), QStringList{"facturations"});
    QVERIFY(!MessageBar::current());
    QVERIFY(shownCard(_main.get()).isEmpty());
}

QTEST_MAIN(TestFacturationIntercoPage)
#include "tst_facturation_interco_page.moc"
