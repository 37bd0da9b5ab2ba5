/*
 * Checks that every keyboard-reachable control on the login page and on each main-page route has a
 * name a screen reader can say. unnamedTabStops walks once around the focus chain from the window.
 * It counts the visible, enabled, Tab-focusable widgets without a focus proxy and lists those with
 * a blank accessible name. Each route row stubs the invoice list, one invoice and the address
 * check, then opens home and pushes the route. It waits for a widget the loaded screen shows
 * before walking the chain.
 */
#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/login_page.h"
#include "support/screen_test.h"

#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The Tab stops of `window` that assistive technology cannot name, in focus-chain order, and how many
// Tab stops there are.
QStringList unnamedTabStops(QWidget *window, int *tabStops)
{
    QStringList unnamed;
    *tabStops = 0;
    QWidget *widget = window;
    do {
        // The walk starts at the widget after window and stops once it comes back to window, so
        // each member of the circular chain is visited once.
        widget = widget->nextInFocusChain();
        // A widget with a focus proxy is skipped because Tab focus lands on its proxy instead.
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->focusProxy())
            continue;
        ++*tabStops;
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        // A missing interface and a name of only spaces both count as unnamed, and such a widget
        // is listed by class name and object name.
        if (!interface || interface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), widget->objectName());
    } while (widget != window);
    return unnamed;
}

} // namespace

// Every control a keyboard user can reach on every screen has a name a screen reader can say.
class TestAccessibleNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void loginPage();
    void mainPageRoutes_data();
    void mainPageRoutes();

private:
    std::unique_ptr<ScreenTest> _screen;
};

void TestAccessibleNames::cleanup()
{
    // Each row builds its own ScreenTest, so the previous one is destroyed here.
    _screen.reset();
}

void TestAccessibleNames::loginPage()
{
    LoginPage page;
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    int tabStops = 0;
    QCOMPARE(unnamedTabStops(&page, &tabStops), QStringList());
    // Requiring at least four stops keeps a page with no focusable controls from passing on an
    // empty list.
    QVERIFY(tabStops >= 4);
}

// clang-format off
void TestAccessibleNames::mainPageRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<int>("listStatus"); // the invoice list's reply; 0: the backend is unreachable
    QTest::addColumn<QString>("shownWidget"); // object name of a widget the loaded screen shows
    QTest::newRow("home") << "home" << QVariant() << 200 << "nodeDropdown";
    QTest::newRow("home, a workbook picked") << "home" << QVariant() << 200 << "multipleFilePickerList";
    QTest::newRow("invoice list") << "facturations" << QVariant() << 200 << "downloadButton";
    QTest::newRow("invoice list, load failed") << "facturations" << QVariant() << 500 << "wrongThingScreen";
    QTest::newRow("invoice list, backend unreachable") << "facturations" << QVariant() << 0 << "retryButton";
    QTest::newRow("invoice detail") << "facturation" << QVariant("f1") << 200 << "printButton";
    QTest::newRow("traffic registration") << "register_register" << QVariant() << 200 << "kindDropdown";
    QTest::newRow("billing addresses") << "facturation_adress" << QVariant(false) << 200 << "uploadFacturationAdressPage";
    QTest::newRow("settings") << "settings" << QVariant() << 200 << "settingPage";
}
// clang-format on

void TestAccessibleNames::mainPageRoutes()
{
    QFETCH(QString, route);
    QFETCH(QVariant, argument);
    QFETCH(int, listStatus);
    QFETCH(QString, shownWidget);
    _screen = std::make_unique<ScreenTest>();
    // Any status other than 200 gets an error body. For 0, the reply is still registered, but the
    // base URL is then pointed at a closed port, so the request never reaches the server.
    _screen->server().reply("GET", "/api/v1/factures", listStatus,
                            listStatus == 200 ? invoiceList({InvoiceJson{}}) : R"({"code":"x"})");
    _screen->server().reply("GET", "/api/v1/facture/f1", 200, InvoiceJson{}.json());
    _screen->server().reply("GET", "/api/v1/invoice/check", 200, R"({"_id":"adr-1"})");
    if (listStatus == 0)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    // Every row starts on home; other routes are pushed over it on the navigator that inner()
    // returns.
    _screen->open(QStringLiteral("home"));
    QTRY_VERIFY(_screen->inner());
    if (route != QLatin1String("home"))
        _screen->inner()->pushNamed(route, argument);
    QTemporaryDir folder;
    // For this row, a workbook is written, the scripted dialog is set to return it, and the picker
    // box is clicked, so that the picked-file list the row waits for is shown.
    if (shownWidget == QLatin1String("multipleFilePickerList")) {
        QFile workbook(folder.filePath(QStringLiteral("trafic.xlsx")));
        QVERIFY(workbook.open(QIODevice::WriteOnly) && workbook.write("PK\x03\x04") == 4);
        workbook.close();
        _screen->dialogs().choose(workbook.fileName());
        QTest::mouseClick(_screen->page()->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox")),
                          Qt::LeftButton);
    }
    // The walk runs only once the expected widget exists and is visible in the window, so it sees
    // the loaded screen and not a loading state.
    QTRY_VERIFY(_screen->page() && _screen->page()->window()->findChild<QWidget *>(shownWidget)
                && _screen->page()->window()->findChild<QWidget *>(shownWidget)->isVisible());

    int tabStops = 0;
    QCOMPARE(unnamedTabStops(_screen->outer()->window(), &tabStops), QStringList());
    QVERIFY(tabStops >= 4); // the side bar's entries and sign-out, and the screen's own
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
