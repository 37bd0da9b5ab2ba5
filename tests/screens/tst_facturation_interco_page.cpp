/*
 * Tests the interco traffic registration reached from the invoice list. It covers the address
 * check made on opening, the form's validation, a successful SMS upload and a cancelled long
 * upload. init gives each test a fresh ScreenTest, and _open answers the check with a given reply
 * before opening the list and navigating to register_register. _fill chooses a kind and picks a
 * workbook through the scripted dialog, then waits until the form's bloc holds the file. The tests
 * then read routes, recorded requests, error lines, the message bar and form values.
 */
#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "components/pickers/document_picker.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/facturation_interco_page.h"
#include "support/quiet.h"
#include "support/screen_test.h"
#include "support/stalled_backend.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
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
    void cancelledUploadKeepsTheForm();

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

    std::unique_ptr<ScreenTest> _screen;
};

void TestFacturationIntercoPage::init()
{
    _screen = std::make_unique<ScreenTest>();
}

void TestFacturationIntercoPage::cleanup()
{
    _screen.reset();
}

void TestFacturationIntercoPage::_open(int checkStatus, const std::string &check)
{
    // The reply is registered before navigating, so the check made on opening already has its
    // answer.
    _screen->server().reply("GET", "/api/v1/invoice/check", checkStatus, check);
    _screen->open(QStringLiteral("facturations"));
    NavigationService::navigate(QStringLiteral("register_register"));
}

FacturationIntercoPage *TestFacturationIntercoPage::_page() const
{
    // Looked up under the inner navigator on every call, so it is null until the route is shown
    // and finds the same page again after a pop back to it.
    return _screen->inner()->findChild<FacturationIntercoPage *>();
}

void TestFacturationIntercoPage::_fill(const QString &kind, const QString &workbook)
{
    chooseItem(_kinds(), kind);
    _screen->dialogs().choose(workbook);
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerTile")), Qt::LeftButton);
    // Waits for the value under file to become a Zfile, since it may not be in the bloc right
    // after the click.
    QTRY_VERIFY(std::holds_alternative<Zfile>(_page()->bloc()->getFormValues().value(QStringLiteral("file"))));
}

void TestFacturationIntercoPage::noAddressOpensTheUploadFirst()
{
    // An empty object means no billing address, which sends the user on to the address upload with
    // true as its argument.
    _open(200, "{}");
    QTRY_COMPARE(_screen->inner()->routeNames(),
                 (QStringList{"facturations", "register_register", "facturation_adress"}));
    QCOMPARE(_screen->inner()->topRoute()->arguments, QVariant(true));
    QVERIFY(_screen->inner()->currentPage()->findChild<QLabel *>(QStringLiteral("addressWarning"))->isVisible());
    shoot(_screen->outer(), QStringLiteral("interco_redirected"));

    // Back from the upload: the registration again, its form as it was, and no second check.
    QVERIFY(_screen->inner()->pop());
    QCOMPARE(_screen->inner()->currentPage(), _page());
    chooseItem(_kinds(), QStringLiteral("sms"));
    // Choosing a kind after the pop must not start a second check: exactly one request is
    // recorded, and it carries the session's token, tok-screens.
    QVERIFY(_screen->screenSendsNothingMore());
    QCOMPARE(_screen->inner()->routeNames(), (QStringList{"facturations", "register_register"}));
    QCOMPARE(_screen->screenRequests().size(), size_t(1));
    QCOMPARE(_screen->screenRequests().back().header("Authorization"), std::string("Bearer tok-screens"));
}

void TestFacturationIntercoPage::addressCheckOutcomes_data()
{
    // Four outcomes that must all leave the user on the registration: an existing address, a
    // closed port, a 500, and a 200 whose body is an array rather than an object.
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
    // In the closed-port row, no request reaches the server, so the request counts below are
    // checked only in the other rows.
    if (unreachable)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    _open(status, reply.toStdString());
    QVERIFY(_page());
    // The check runs after the first frame; nothing must follow its outcome.
    if (!unreachable)
        QTRY_COMPARE(_screen->screenRequests().size(), size_t(1));
    // The condition turns true if the stack leaves depth 2 or a card appears, and staysQuiet is
    // expected to find it false throughout.
    QVERIFY(staysQuiet([this] { return _screen->inner()->depth() != 2 || !_screen->card().isEmpty(); }));
    QCOMPARE(_screen->inner()->routeNames(), (QStringList{"facturations", "register_register"}));
    QVERIFY(_screen->card().isEmpty());
    chooseItem(_kinds(), QStringLiteral("voix")); // the form can be filled in
    // The kind chosen in the drop-down is stored in the bloc under db.
    QCOMPARE(std::get<QString>(_page()->bloc()->getFormValues().value(QStringLiteral("db"))), QStringLiteral("voix"));
    if (!unreachable)
        QCOMPARE(_screen->screenRequests().size(), size_t(1));
}

void TestFacturationIntercoPage::submitWithNothingShowsBothMessages()
{
    _open(200, R"({"_id":"adr-1"})");
    // The button starts enabled with nothing filled in; it is the click that runs the validation.
    QVERIFY(_submit()->isEnabled());
    shoot(_screen->outer(), QStringLiteral("interco_fresh"));
    QTest::mouseClick(_submit(), Qt::LeftButton);
    // The node message comes before the file message because shownErrors sorts the lines by their
    // position on screen.
    QTRY_COMPARE(shownErrors(_page()),
                 (QStringList{"Veuillez selectionner un noeud", "Veuillez charger un fichier excel"}));
    QVERIFY(!_submit()->isEnabled());
    shoot(_screen->outer(), QStringLiteral("interco_refused"));

    // Each message goes with its own value; both are needed to send again.
    _fill(QStringLiteral("voix"), _screen->workbook(QStringLiteral("trafic.xlsx")));
    QTRY_VERIFY(shownErrors(_page()).isEmpty());
    QVERIFY(_submit()->isEnabled());
    // Removing the file brings back only the file message, and submit stays disabled until a file
    // is picked again.
    QTest::mouseClick(_page()->findChild<QWidget *>(QStringLiteral("squareFilePickerRemove")), Qt::LeftButton);
    QTRY_COMPARE(shownErrors(_page()), QStringList{"Veuillez charger un fichier excel"});
    QVERIFY(!_submit()->isEnabled());
    QVERIFY(_screen->screenSendsNothingMore());
    QCOMPARE(_screen->screenRequests().size(), size_t(1)); // the address check only
}

void TestFacturationIntercoPage::smsRegisteredOpensTheInvoiceList()
{
    _open(200, R"({"_id":"adr-1"})");
    // The pattern accepts any kind after factures/, and the check below confirms that sms ended up
    // in the path.
    _screen->server().reply("POST", "/api/v1/factures/.*", 200, R"({"inserted":3})");
    // The name ends in .xlsb while the bytes are plain text; the part's content type is checked
    // below as application/xlsb.
    const QString workbook = _screen->workbook(QStringLiteral("sms mars.xlsb"), "sms traffic");
    _fill(QStringLiteral("sms"), workbook);
    QTest::mouseClick(_submit(), Qt::LeftButton);
    // Success pushes another invoice list over the registration rather than replacing it, hence
    // three routes with the form still underneath.
    QTRY_COMPARE(_screen->inner()->routeNames(), (QStringList{"facturations", "register_register", "facturations"}));
    QVERIFY(MessageBar::current());
    QCOMPARE(MessageBar::current()->text(), QStringLiteral("Votre fichier a bien été charger"));
    QVERIFY(MessageBar::current()->isVisible()); // over the invoice list now shown
    shoot(_screen->outer(), QStringLiteral("interco_done"));

    // The address check may reach the server before or after the registration.
    const std::vector<RecordedRequest> requests = _screen->screenRequests();
    const auto post =
        std::find_if(requests.begin(), requests.end(), [](const RecordedRequest &r) { return r.method == "POST"; });
    QVERIFY(post != requests.end());
    const RecordedRequest request = *post;
    QCOMPARE(request.target, std::string("/api/v1/factures/sms"));
    // The upload is a multipart form with a single part named file, which carries the workbook's
    // own name.
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].name, std::string("file"));
    QCOMPARE(request.parts[0].filename, std::string("sms mars.xlsb"));
    QCOMPARE(request.parts[0].content_type, std::string("application/xlsb"));

    // Back: the form is still filled in.
    QVERIFY(_screen->inner()->pop());
    QCOMPARE(_screen->inner()->currentPage(), _page());
    QCOMPARE(_kinds()->comboBox()->currentText(), QStringLiteral("sms"));
    QCOMPARE(_page()->findChild<DocumentPicker *>()->file(), std::optional<QString>(workbook));
    QVERIFY(_submit()->isEnabled());
}

void TestFacturationIntercoPage::cancelledUploadKeepsTheForm()
{
    _open(200, R"({"_id":"adr-1"})");
    QTRY_COMPARE(_screen->screenRequests().size(), size_t(1)); // the check is done
    // 64 * 1000 * 1000 = 64,000,000 bytes, which the progress text is expected to show as 64,0 Mo
    // with a decimal comma.
    const QString workbook = _screen->workbook(QStringLiteral("voix.xlsx"), QByteArray(64 * 1000 * 1000, 'v'));
    _fill(QStringLiteral("voix"), workbook);
    // A backend that takes the upload's first megabytes and then nothing more.
    StalledBackend backend;
    // Switched only after the check was answered and the form filled, so only the upload goes to
    // the stalled backend.
    BackendClient::setBaseUrlForTesting(backend.baseUrl());
    QTest::mouseClick(_submit(), Qt::LeftButton);

    // How much is sent, in French figures, over a bar that screen readers read with its value.
    auto *progress = _page()->findChild<TransferProgressView *>(QStringLiteral("uploadProgress"));
    QTRY_VERIFY(backend.accepted() && progress->isVisible() && !progress->text().isEmpty());
    // Expects the amount sent with one decimal after a comma, for example "1,5 Mo sur 64,0 Mo".
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d Mo sur 64,0 Mo$")).match(progress->text()).hasMatch(),
             qPrintable(progress->text()));
    auto *bar = progress->findChild<QProgressBar *>(QStringLiteral("transferBar"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Envoi du fichier"));
    // The accessible value must match the bar's, and staying below the maximum shows that the
    // upload was still under way when read.
    QCOMPARE(accessible->valueInterface()->currentValue().toInt(), bar->value());
    QVERIFY(bar->value() < accessible->valueInterface()->maximumValue().toInt());

    QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("cancelTransferButton")), Qt::LeftButton);
    backend.drain();
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Envoi annulé"));
    // The server saw the connection end; nothing is reported as a failure; the form is as it was.
    QTRY_VERIFY(backend.closedByClient());
    QVERIFY(_screen->card().isEmpty());
    // Cancelling ends the loading state and re-enables submit, so the same form can be sent again.
    QTRY_VERIFY(_submit()->isEnabled() && !_submit()->isLoading());
    QVERIFY(!progress->isVisible());
    QCOMPARE(_screen->inner()->routeNames(), (QStringList{"facturations", "register_register"}));
    QCOMPARE(_kinds()->comboBox()->currentText(), QStringLiteral("voix"));
    QCOMPARE(_page()->findChild<DocumentPicker *>()->file(), std::optional<QString>(workbook));
    const FormValues values = _page()->bloc()->getFormValues();
    QCOMPARE(std::get<QString>(values.value(QStringLiteral("db"))), QStringLiteral("voix"));
    // The bloc still holds the same kind, and the Zfile's url is the workbook's path.
    QCOMPARE(std::get<Zfile>(values.value(QStringLiteral("file"))).url, workbook);
}

QTEST_MAIN(TestFacturationIntercoPage)
#include "tst_facturation_interco_page.moc"
