#include "backend/backend_client.h"
#include "components/feedback/message_bar.h"
#include "invoice_screens.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/login_page.h"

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
        widget = widget->nextInFocusChain();
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->focusProxy())
            continue;
        ++*tabStops;
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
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
    void initTestCase();
    void cleanup();
    void loginPage();
    void mainPageRoutes_data();
    void mainPageRoutes();

private:
    std::unique_ptr<InvoiceScreens> _screens;
};

void TestAccessibleNames::initTestCase()
{
    InvoiceScreens::setUpOnce();
}

void TestAccessibleNames::cleanup()
{
    if (MessageBar::current())
        MessageBar::current()->dismiss();
    _screens.reset();
}

void TestAccessibleNames::loginPage()
{
    LoginPage page;
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    int tabStops = 0;
    QCOMPARE(unnamedTabStops(&page, &tabStops), QStringList());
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
    _screens = std::make_unique<InvoiceScreens>();
    _screens->server().reply("GET", "/api/v1/factures", listStatus,
                             listStatus == 200 ? invoiceList({InvoiceJson{}}) : R"({"code":"x"})");
    _screens->server().reply("GET", "/api/v1/facture/f1", 200, InvoiceJson{}.json());
    _screens->server().reply("GET", "/api/v1/invoice/check", 200, R"({"_id":"adr-1"})");
    if (listStatus == 0)
        BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    _screens->open(QStringLiteral("home"));
    QTRY_VERIFY(_screens->inner());
    if (route != QLatin1String("home"))
        _screens->inner()->pushNamed(route, argument);
    QTemporaryDir folder;
    if (shownWidget == QLatin1String("multipleFilePickerList")) {
        QFile workbook(folder.filePath(QStringLiteral("trafic.xlsx")));
        QVERIFY(workbook.open(QIODevice::WriteOnly) && workbook.write("PK\x03\x04") == 4);
        workbook.close();
        _screens->dialogs().choose(workbook.fileName());
        QTest::mouseClick(_screens->page()->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox")),
                          Qt::LeftButton);
    }
    QTRY_VERIFY(_screens->page() && _screens->page()->window()->findChild<QWidget *>(shownWidget)
                && _screens->page()->window()->findChild<QWidget *>(shownWidget)->isVisible());

    int tabStops = 0;
    QCOMPARE(unnamedTabStops(_screens->outer()->window(), &tabStops), QStringList());
    QVERIFY(tabStops >= 4); // the side bar's entries and sign-out, and the screen's own
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
