/*
 * Drives the real application window through a whole scenario against a devserver process.
 * initTestCase builds the sample workbooks with a tool, works out the expected invoices from them,
 * starts a server over a fresh database holding one user, points BackendClient at it, and shows
 * MyApp. The test functions run in declaration order and share the window, the server and its
 * database. cleanup records a failure so that init skips every later step. Helpers find controls
 * by accessible name, follow the outer navigator (splash, login, main page) and MainPage's inner
 * navigator, and queue answers on ScriptedFileDialogs before clicking whatever opens a dialog.
 */
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/number_text.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/pickers/document_picker.h"
#include "components/pickers/multiple_image_picker.h"
#include "components/table/my_table.h"
#include "devserver_process.h"
#include "documents/pdf_reader.h"
#include "navigation/navigator.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "sample_workbooks.h"
#include "shell/main_page.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/side_bar.h"
#include "shell/side_bar_item_widget.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The user created by initTestCase signs in with firstPassword, and changePasswordSignsOut
// replaces it with newPassword.
const QString matricule = QStringLiteral("E2E01");
const QString firstPassword = QStringLiteral("premier-jour");
const QString newPassword = QStringLiteral("second-jour");
// Text of the message bar after a file was saved, compared exactly.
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

    // Qt Test runs these private slots in declaration order, which is the order of the scenario.
    // Moving one changes the state the next one starts from.
    void signIn();
    void invoiceListStartsEmpty();
    void uploadAsksForAddressesFirst();
    void addressesLoaded();
    void registerSmsAndCallTraffic();
    void listShowsComputedInvoices();
    void searchByType();
    void printOneInvoice();
    void bulkDownload();
    void missingFileCheck();
    void changePasswordSignsOut();
    void signInWithNewPassword();

private:
    Navigator *_outer() const { return _app->navigator(); }
    // Null while the outer navigator shows another page, such as login. _inner and _page are then
    // null too, so the helpers can be polled before the main page appears.
    MainPage *_mainPage() const { return qobject_cast<MainPage *>(_outer()->currentPage()); }
    Navigator *_inner() const { return _mainPage() ? _mainPage()->innerNavigator() : nullptr; }
    QWidget *_page() const { return _inner() ? _inner()->currentPage() : nullptr; }
    // The shown control whose accessible name is `name`; null when there is none.
    template<class T = QWidget>
    T *_shown(const QString &name) const
    {
        // Searches the whole window, not only the current page.
        return findByAccessibleName<T>(_app.get(), name);
    }
    QWidget *_sideBarItem(const QString &label) const;
    // Clicks the control named `name` once it shows (false when it never does), as a user waits for it.
    bool _click(const QString &name);
    bool _clickSideBar(const QString &label);
    QString _sample(const QString &name) const { return QDir(_samples).filePath(name); }
    // Under the "out" folder that initTestCase creates.
    QString _output(const QString &name) const { return _dir.filePath(QStringLiteral("out/") + name); }
    // Types `text` into the shown field labelled `label`, replacing what it held.
    void _type(const QString &label, const QString &text);
    // The login form filled in and sent.
    void _submitLogin(const QString &password);
    QString _messageBarText() const { return MessageBar::current() ? MessageBar::current()->text() : QString(); }
    // The workbook tile of the shown form holds `path` once the scripted dialog answered with it.
    void _pickWorkbook(const QString &path);
    // The invoice table of the shown list, and the texts of one of its rows.
    MyTable *_table() const
    {
        // Found by object name. Null while the page holds no table, for example while it shows the
        // empty state.
        return _page() ? _page()->findChild<MyTable *>(QStringLiteral("invoiceTable")) : nullptr;
    }
    QStringList _rowTexts(int row) const;
    // The invoice the sample workbooks give for a row of the list; null when none does.
    const ExpectedInvoice *_expectedFor(const QStringList &row) const;
    // Every control of the shown page that takes focus, named for assistive technology and for tests.
    QStringList _unnamedControls() const;
    // The value shown under the information cell labelled `label` of the invoice page.
    QString _cellValue(const QString &label) const;

    QTemporaryDir _dir;
    QString _samples;
    QList<ExpectedInvoice> _expected; // every invoice the two traffic workbooks must give
    std::unique_ptr<DevserverProcess> _server;
    ScriptedFileDialogs *_dialogs = nullptr;
    RecordingFileOpener *_opener = nullptr;
    std::unique_ptr<MyApp> _app;
    // Set by cleanup and read by init.
    bool _earlierStepFailed = false;
};

void TestWorkday::initTestCase()
{
    // The whole scenario lives in this folder: samples, database and saved outputs.
    QVERIFY(_dir.isValid());
    QVERIFY(QDir(_dir.path()).mkpath(QStringLiteral("out")));

    // The sample workbooks a user would upload, made by the tool the demo uses.
    _samples = _dir.filePath(QStringLiteral("samples"));
    QProcess sampleTool;
    sampleTool.start(QStringLiteral(SAMPLE_TOOL_EXECUTABLE), {_samples});
    QVERIFY(sampleTool.waitForFinished(30000));
    QCOMPARE(sampleTool.exitCode(), 0);
    // Expected invoices are read from the very files that later steps upload.
    _expected = expectedInvoices(_sample(QStringLiteral("trafic_sms.xlsx")), QStringLiteral("sms"))
                + expectedInvoices(_sample(QStringLiteral("trafic_voix.xlsx")), QStringLiteral("call"));
    QVERIFY(!_expected.isEmpty());

    // A fresh database with one fresh user: no address, no invoice yet.
    _server = std::make_unique<DevserverProcess>(_dir.filePath(QStringLiteral("backend.sqlite")));
    // The user is added before start, while the server does not hold the database yet. An empty
    // return means success.
    QCOMPARE(_server->addUser(matricule, firstPassword, QStringLiteral("Awa Koné")), QString());
    _server->start();
    // The wait also ends when the process exits, so a server that crashes fails at once rather
    // than after 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(_server->port() > 0 || _server->hasEnded(), 15000);
    QVERIFY2(_server->port() > 0, "the devserver did not start");
    // Set before MyApp exists, so that every request the window makes goes to this server.
    BackendClient::setBaseUrlForTesting(_server->baseUrl());

    _dialogs = &ScriptedFileDialogs::install();
    _opener = &RecordingFileOpener::install();
    setupLocator();
    // No stored session, so the splash screen leads to login.
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok()); // start as a user who never signed in

    _app = std::make_unique<MyApp>();
    _app->resize(1280, 860);
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    // The splash route stays below login on the outer stack.
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"splash_screen", "login"}));
}

void TestWorkday::init()
{
    // Skipped rather than failed, so the report points to the first step that broke.
    if (_earlierStepFailed)
        QSKIP("an earlier step of the scenario failed");
}

void TestWorkday::cleanup()
{
    dismissFeedback();
    // A failed step marks the rest of the scenario to be skipped, and the window is captured under
    // that step's name.
    if (QTest::currentTestFailed()) {
        _earlierStepFailed = true;
        shoot(_app.get(), QStringLiteral("workday_failed_%1").arg(QTest::currentTestFunction()));
    }
}

void TestWorkday::cleanupTestCase()
{
    // The window goes first, then the server process is stopped by DevserverProcess's destructor.
    _app.reset();
    _server.reset();
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok()); // leave no session behind for the next test
}

QWidget *TestWorkday::_sideBarItem(const QString &label) const
{
    // Searches only the side bar, so a page control with the same accessible name is not picked.
    return _mainPage() ? findByAccessibleName<SideBarItemWidget>(_mainPage()->sideBar(), label) : nullptr;
}

bool TestWorkday::_click(const QString &name)
{
    // qWaitFor processes events while it polls, up to its default timeout of 5 s. The control is
    // looked up again for the click.
    if (!QTest::qWaitFor([&] { return _shown(name) != nullptr; }))
        return false;
    QTest::mouseClick(_shown(name), Qt::LeftButton);
    return true;
}

bool TestWorkday::_clickSideBar(const QString &label)
{
    // Unlike _click, this does not wait: it returns false if the item is not there now.
    QWidget *item = _sideBarItem(label);
    if (item)
        QTest::mouseClick(item, Qt::LeftButton);
    return item;
}

void TestWorkday::_type(const QString &label, const QString &text)
{
    auto *field = _shown<QLineEdit>(label);
    // A failed QVERIFY2 returns only from this helper. The step is marked failed, but its caller
    // goes on running.
    QVERIFY2(field, qPrintable(label));
    field->setFocus();
    field->selectAll();
    // Select-all and Delete clear the old text. Typing then goes through key events, so any input
    // mask or validator of the field applies.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void TestWorkday::_pickWorkbook(const QString &path)
{
    // The dialog answer is queued before the click that opens the dialog.
    _dialogs->choose(path);
    QVERIFY(_click(QStringLiteral("Selectionner un document")));
    // Waits until the DocumentPicker of the page holds the chosen path.
    QTRY_COMPARE(_page()->findChild<DocumentPicker *>()->file(), std::optional<QString>(path));
}

QStringList TestWorkday::_rowTexts(int row) const
{
    QStringList texts;
    const QAbstractItemModel *model = _table()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        texts.append(model->data(model->index(row, column)).toString());
    return texts;
}

const ExpectedInvoice *TestWorkday::_expectedFor(const QStringList &row) const
{
    // Origine, Destination, service, Mois, type, Nombre, Tarif, Montant
    for (const ExpectedInvoice &invoice : _expected)
        if (invoice.origine == row.value(0) && invoice.service == row.value(2) && invoice.mois == row.value(3)
            && invoice.type == row.value(4))
            return &invoice;
    return nullptr;
}

QString TestWorkday::_cellValue(const QString &label) const
{
    QWidget *cell = findByAccessibleName(_page(), label);
    // The value is the child label named "infoValue" inside the labelled cell.
    return cell ? cell->findChild<QLabel *>(QStringLiteral("infoValue"))->text() : QString();
}

QStringList TestWorkday::_unnamedControls() const
{
    QStringList unnamed;
    // Lists visible controls that take focus but lack an accessible name or an object name,
    // written as class "objectName" "accessibleName", so that the failure message names each one.
    for (const QWidget *control : _page()->findChildren<QWidget *>())
        if (control->isVisible() && control->focusPolicy() != Qt::NoFocus
            && (control->accessibleName().isEmpty() || control->objectName().isEmpty()))
            unnamed.append(QStringLiteral("%1 \"%2\" \"%3\"")
                               .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(),
                                    control->accessibleName()));
    return unnamed;
}

void TestWorkday::_submitLogin(const QString &password)
{
    // Waits for the form, which appears after the splash screen or after a sign-out.
    QTRY_VERIFY(_shown<QLineEdit>(QStringLiteral("Matricule")));
    _type(QStringLiteral("Matricule"), matricule);
    _type(QStringLiteral("Mot de passe"), password);
    // Waits for the button to be enabled before clicking, since a click on a disabled button does
    // nothing.
    QTRY_VERIFY(_shown(QStringLiteral("Se connecter")) && _shown(QStringLiteral("Se connecter"))->isEnabled());
    QVERIFY(_click(QStringLiteral("Se connecter")));
}

void TestWorkday::signIn()
{
    _submitLogin(firstPassword);
    // The main page "/" is pushed above login, and its inner navigator starts at home.
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"splash_screen", "login", "/"}));
    QCOMPARE(_inner()->routeNames(), QStringList{"home"});
    auto *userName = _mainPage()->findChild<QLabel *>(QStringLiteral("userName"));
    // The signed-in user's name is shown abbreviated to an initial and the surname.
    QTRY_COMPARE(userName->text(), QStringLiteral("A. Koné"));

    const auto stored = awaitTask(AuthService::getAuthData());
    // A session is stored after sign-in. changePasswordSignsOut later checks that it is gone.
    QVERIFY(stored.ok() && stored.value->has_value());
    shoot(_app.get(), QStringLiteral("workday_signed_in"));
    QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));
}

void TestWorkday::invoiceListStartsEmpty()
{
    QVERIFY(_clickSideBar(QStringLiteral("Facturation")));
    QTRY_COMPARE(_inner()->routeNames(), (QStringList{"home", "facturations"}));
    // Before any upload, the list shows its empty state and offers no download button.
    QTRY_VERIFY(_page()->findChild<EmptyStateScreen *>() && _page()->findChild<EmptyStateScreen *>()->isVisible());
    QVERIFY(_shown(QStringLiteral("Upload un fichier")));
    QVERIFY(!_shown(QStringLiteral("Telecharger les factures"))); // nothing to download yet
}

void TestWorkday::uploadAsksForAddressesFirst()
{
    // With no address on file, the registration form at once pushes the address upload above
    // itself, so the stack is four deep.
    QVERIFY(_click(QStringLiteral("Upload un fichier")));
    // No address on file yet: the registration sends the user to the address upload at once.
    QTRY_COMPARE(_inner()->routeNames(),
                 (QStringList{"home", "facturations", "register_register", "facturation_adress"}));
    auto *warning = _page()->findChild<QLabel *>(QStringLiteral("addressWarning"));
    QVERIFY(warning);
    QTRY_VERIFY(warning->isVisible());
    QCOMPARE(warning->text(), QStringLiteral("Veuillez charger d'abord les adresses de la facturation"));
    shoot(_app.get(), QStringLiteral("workday_addresses_first"));
    QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));
}

void TestWorkday::addressesLoaded()
{
    _pickWorkbook(_sample(QStringLiteral("adresses_partenaires.xlsx")));
    QVERIFY(_click(QStringLiteral("Charger")));
    // Loading the addresses collapses the stack to a single list.
    QTRY_COMPARE(_inner()->routeNames(), QStringList{"facturations"});
    QCOMPARE(_messageBarText(), savedMessage);
    // Addresses alone make no invoice.
    QTRY_VERIFY(_page()->findChild<EmptyStateScreen *>() && _page()->findChild<EmptyStateScreen *>()->isVisible());
}

void TestWorkday::registerSmsAndCallTraffic()
{
    const QList<std::pair<QString, QString>> uploads{{QStringLiteral("sms"), QStringLiteral("trafic_sms.xlsx")},
                                                     {QStringLiteral("voix"), QStringLiteral("trafic_voix.xlsx")}};
    for (const auto &[kind, workbook] : uploads) {
        // The current list page is kept, so the wait below sees a new page and not the old list
        // still shown.
        const QWidget *list = _page();
        QVERIFY(_click(QStringLiteral("Upload un fichier")));
        QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("register_register"));
        QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));
        chooseItem(_page()->findChild<CustomDropdownMenu *>(QStringLiteral("kindDropdown")), kind);
        _pickWorkbook(_sample(workbook));
        QVERIFY(_click(QStringLiteral("Telecharger")));

        // A new list over the registration, which the addresses on file no longer redirect.
        QTRY_VERIFY(_page() != list && _inner()->routeNames().last() == QLatin1String("facturations"));
        QCOMPARE(_messageBarText(), QStringLiteral("Votre fichier a bien été charger"));
        QVERIFY(!_inner()->routeNames().contains(QStringLiteral("facturation_adress")));
        // Cleared so that the next iteration's check sees only its own message.
        dismissFeedback();
    }
    // Each registration stays on the stack under the list it pushed.
    QCOMPARE(_inner()->routeNames(),
             (QStringList{"facturations", "register_register", "facturations", "register_register", "facturations"}));
}

void TestWorkday::listShowsComputedInvoices()
{
    QTRY_VERIFY(_table() && _table()->isVisible());
    // One row per expected invoice. Each row must match an expected invoice that no earlier row
    // matched, so every expected invoice shows exactly once.
    QCOMPARE(_table()->model()->rowCount(), _expected.size());
    QList<const ExpectedInvoice *> shown;
    for (int row = 0; row < _table()->model()->rowCount(); ++row) {
        const QStringList texts = _rowTexts(row);
        const ExpectedInvoice *invoice = _expectedFor(texts);
        QVERIFY2(invoice, qPrintable(texts.join(" | ")));
        QVERIFY2(!shown.contains(invoice), qPrintable(texts.join(" | ")));
        shown.append(invoice);
        // Column 1 holds every destination of the invoice, in any layout that contains each name.
        for (const QString &destination : invoice->destinations)
            QVERIFY2(texts.at(1).contains(destination), qPrintable(texts.join(" | ")));
        QCOMPARE(texts.at(5), QString::number(invoice->count));
        // Figures are compared in the form the application's own formatNumber gives them.
        QCOMPARE(texts.at(6), formatNumber(invoice->tarif));
        QCOMPARE(texts.at(7), formatNumber(invoice->montant));
    }
    QVERIFY(_shown(QStringLiteral("Telecharger les factures")));
    shoot(_app.get(), QStringLiteral("workday_invoice_list"));
    QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));
}

void TestWorkday::searchByType()
{
    _type(QStringLiteral("Type de facture"), QStringLiteral("sms"));
    // Filters on the text typed into the type field.
    QVERIFY(_click(QStringLiteral("rechercher")));
    const auto smsCount = std::count_if(_expected.begin(), _expected.end(), [](const ExpectedInvoice &invoice) {
        return invoice.type == QLatin1String("sms");
    });
    QTRY_COMPARE(_table()->model()->rowCount(), int(smsCount));
    for (int row = 0; row < _table()->model()->rowCount(); ++row)
        QCOMPARE(_rowTexts(row).at(4), QStringLiteral("sms"));
    QCOMPARE(_shown<QLineEdit>(QStringLiteral("Type de facture"))->text(),
             QStringLiteral("sms")); // kept through the load

    // From May on as well: the date as its mask shows it, which the backend reads as a day.
    auto *date = _shown<QLineEdit>(QStringLiteral("Date de Debut"));
    date->setFocus();
    // Only the digits are typed, and the mask adds the slashes.
    QTest::keyClicks(date, QStringLiteral("01052024"));
    QCOMPARE(date->text(), QStringLiteral("01/05/2024"));
    QVERIFY(_click(QStringLiteral("rechercher")));
    const auto fromMay = std::count_if(_expected.begin(), _expected.end(), [](const ExpectedInvoice &invoice) {
        // Months compare as "YYYY-MM" text, so "2024-04" comes before "2024-05".
        return invoice.type == QLatin1String("sms") && invoice.mois >= QLatin1String("2024-05");
    });
    // The samples must hold SMS invoices both before and from May, otherwise the date filter would
    // prove nothing.
    QVERIFY(fromMay > 0 && fromMay < smsCount);
    QTRY_COMPARE(_table()->model()->rowCount(), int(fromMay));
    for (int row = 0; row < _table()->model()->rowCount(); ++row)
        QVERIFY(_rowTexts(row).at(3) >= QLatin1String("2024-05"));
    shoot(_app.get(), QStringLiteral("workday_search_sms"));
}

void TestWorkday::printOneInvoice()
{
    // A partner with an address on file, so that the invoice carries it.
    int row = 0;
    // Looks for the partner by column 0 in the filtered SMS list.
    while (row < _table()->model()->rowCount() && _rowTexts(row).at(0) != QStringLiteral("Lagune Télécom"))
        ++row;
    QVERIFY(row < _table()->model()->rowCount());
    const ExpectedInvoice printed = *_expectedFor(_rowTexts(row));
    const QRect cell = _table()->visualRect(_table()->model()->index(row, 0));
    // A click at the centre of the row's first cell opens the invoice page.
    QTest::mouseClick(_table()->viewport(), Qt::LeftButton, {}, cell.center());

    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("facturation"));
    QTRY_VERIFY(_shown(QStringLiteral("Imprimer")));
    // The address line is read from the uploaded workbook, not from the screen.
    const QString addressLine = addressLineOf(_sample(QStringLiteral("adresses_partenaires.xlsx")), printed.origine);
    QVERIFY(!addressLine.isEmpty());
    QCOMPARE(_cellValue(QStringLiteral("Réseau Origine")), printed.origine);
    QCOMPARE(_cellValue(QStringLiteral("Période")), printed.mois);
    QCOMPARE(_cellValue(QStringLiteral("Nombres Sms")), QString::number(printed.count));
    QCOMPARE(_cellValue(QStringLiteral("Tarif/Sms")), formatNumber(printed.tarif));
    QCOMPARE(_cellValue(QStringLiteral("Devise")), printed.devise);
    QCOMPARE(_cellValue(QStringLiteral("Monant dû")), formatNumber(printed.montant));
    QCOMPARE(_cellValue(QStringLiteral("Adresse")), addressLine);
    const QString reference = _page()->findChild<QLabel *>(QStringLiteral("invoiceReference"))->text();
    // The reference reads mois/number/origine. The captured number is reused below to check the
    // suggested file name.
    const QRegularExpressionMatch numero =
        QRegularExpression(
            QStringLiteral("^Facture N° %1/(\\d+)/%2/DF/DG/DM-VANTELCO$").arg(printed.mois, printed.origine))
            .match(reference);
    QVERIFY2(numero.hasMatch(), qPrintable(reference));
    shoot(_app.get(), QStringLiteral("workday_invoice"));
    QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));

    const QString saved = _output(QStringLiteral("facture.pdf"));
    _dialogs->choose(saved);
    QVERIFY(_click(QStringLiteral("Imprimer")));
    QTRY_COMPARE(_messageBarText(), savedMessage);
    // The suggested name is the reference with every '/' turned into '_', plus ".pdf".
    QCOMPARE(_dialogs->requests().last().suggestedName, QStringLiteral("Facture N° %1_%2_%3_DF_DG_DM-VANTELCO.pdf")
                                                            .arg(printed.mois, numero.captured(1), printed.origine));

    QFile pdf(saved);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The PDF's extracted text must contain the reference, the service, the address and the three
    // figures.
    const QString text = PdfReader(pdf.readAll()).layoutText();
    for (const QString &expected : {reference, printed.service, addressLine, QString::number(printed.count),
                                    formatNumber(printed.tarif), formatNumber(printed.montant)})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));

    QVERIFY(_click(QStringLiteral("Ouvrir le fichier")));
    // The recording opener only notes the path, so no application is launched.
    QCOMPARE(_opener->openedFiles().last(), saved);

    // Back to the list as it was: still the search's result.
    QVERIFY(_click(QStringLiteral("Retour")));
    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("facturations"));
    QCOMPARE(_rowTexts(0).at(4), QStringLiteral("sms"));
}

void TestWorkday::bulkDownload()
{
    // The refresh brings back the whole list; then every listed invoice goes to one folder.
    QVERIFY(_click(QStringLiteral("Actualiser")));
    QTRY_COMPARE(_table()->model()->rowCount(), _expected.size());
    const QString folder = _output(QStringLiteral("factures"));
    QVERIFY(QDir().mkpath(folder));
    _dialogs->choose(folder);
    QVERIFY(_click(QStringLiteral("Telecharger les factures")));
    // The longer timeout covers building every PDF before anything is saved.
    QTRY_COMPARE_WITH_TIMEOUT(_messageBarText(), savedMessage, 30000); // every document is built first
    QCOMPARE(_dialogs->requests().last().kind, ScriptedFileDialogs::Kind::ChooseFolder);

    // One PDF per invoice, named as its single save would be, each holding that invoice's figures.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QCOMPARE(files.size(), _expected.size());
    // Each file name gives mois and origine. A file counts for an invoice only if its text also
    // holds that invoice's count and montant. Each matched invoice is removed, so two files cannot
    // claim the same one.
    const QRegularExpression name(QStringLiteral("^Facture N° (\\d{4}-\\d{2})_(\\d+)_(.+)_DF_DG_DM-VANTELCO\\.pdf$"));
    QList<ExpectedInvoice> remaining = _expected;
    for (const QString &file : files) {
        const QRegularExpressionMatch match = name.match(file);
        QVERIFY2(match.hasMatch(), qPrintable(file));
        QFile pdf(QDir(folder).filePath(file));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString text = PdfReader(pdf.readAll()).layoutText();
        const auto invoice = std::find_if(remaining.begin(), remaining.end(), [&](const ExpectedInvoice &expected) {
            return expected.mois == match.captured(1) && expected.origine == match.captured(3)
                   && text.contains(QString::number(expected.count)) && text.contains(formatNumber(expected.montant));
        });
        QVERIFY2(invoice != remaining.end(), qPrintable(file + QStringLiteral(":\n") + text));
        remaining.erase(invoice);
    }
}

void TestWorkday::missingFileCheck()
{
    QVERIFY(_clickSideBar(QStringLiteral("Tallyvane")));
    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("home"));
    // The node is chosen by its dropdown label.
    chooseItem(_page()->findChild<CustomDropdownMenu *>(QStringLiteral("nodeDropdown")), QStringLiteral("MSC"));

    const QString nodeExport = _sample(QStringLiteral("export_msc.xlsx"));
    // This answer goes to the picker's dialog. The one queued below goes to the save dialog.
    _dialogs->choose(nodeExport);
    QVERIFY(_click(QStringLiteral("Cliquez pour choisir ou glissez déposez des fichiers")));
    auto *picker = _page()->findChild<MultipleImagePicker *>();
    // The picker holds the export before the download is asked for.
    QTRY_COMPARE(picker->files().size(), 1);

    const QString saved = _output(QStringLiteral("fichiers_manquants.xlsx"));
    _dialogs->choose(saved);
    QVERIFY(_click(QStringLiteral("Telecharger")));
    QTRY_COMPARE(_messageBarText(), savedMessage);
    QCOMPARE(_dialogs->requests().last().kind, ScriptedFileDialogs::Kind::SaveFile);
    // The same fixed name that GenerateFile suggests for spreadsheets.
    QCOMPARE(_dialogs->requests().last().suggestedName, QStringLiteral("missing_file.xlsx"));
    shoot(_app.get(), QStringLiteral("workday_missing_files"));

    // The backend's spreadsheet, saved unchanged: one row per file the export lacks, under a header.
    const QStringList expected = missingFiles(nodeExport);
    QVERIFY(!expected.isEmpty());
    const QList<QStringList> rows = sheetTexts(saved);
    // One header row plus one row per missing file.
    QCOMPARE(rows.size(), expected.size() + 1);
    for (const QString &name : expected) {
        // Each expected name must appear in some row. Row order is not checked.
        const bool listed =
            std::any_of(rows.begin(), rows.end(), [&name](const QStringList &row) { return row.contains(name); });
        QVERIFY2(listed, qPrintable(name));
    }

    QVERIFY(_click(QStringLiteral("Ouvrir le fichier")));
    QCOMPARE(_opener->openedFiles().last(), saved);
}

void TestWorkday::changePasswordSignsOut()
{
    QVERIFY(_clickSideBar(QStringLiteral("Paramètres")));
    QTRY_COMPARE(_inner()->routeNames().last(), QStringLiteral("settings"));
    QVERIFY2(_unnamedControls().isEmpty(), qPrintable(_unnamedControls().join(", ")));
    _type(QStringLiteral("Mot de passe actuel"), firstPassword);
    _type(QStringLiteral("Nouveau mot de passe"), newPassword);
    QVERIFY(_click(QStringLiteral("Enregistrer")));

    // Signed out: the login screen alone, and no stored session left.
    QTRY_COMPARE(_outer()->routeNames(), QStringList{"login"});
    const auto stored = awaitTask(AuthService::getAuthData());
    QVERIFY(stored.ok() && !stored.value->has_value());
}

void TestWorkday::signInWithNewPassword()
{
    // The old password is tried first and must be refused. The window stays on login and shows an
    // authentication error.
    _submitLogin(firstPassword);
    QTRY_VERIFY(_shown(QStringLiteral("Erreur d'authentification")));
    QCOMPARE(_outer()->routeNames(), QStringList{"login"});
    // The error notification is closed before the second attempt.
    OverlayNotifications::instance().close();

    _submitLogin(newPassword);
    // This time the main page goes above login, with no splash route below.
    QTRY_COMPARE(_outer()->routeNames(), (QStringList{"login", "/"}));
    QCOMPARE(_inner()->routeNames(), QStringList{"home"});
}

// A full QApplication, since the test drives widgets.
QTEST_MAIN(TestWorkday)
#include "tst_workday.moc"
