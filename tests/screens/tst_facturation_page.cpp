/*
 * Tests the invoice detail screen against a recording server. It covers the cells shown for an SMS
 * invoice and a call invoice, the view shown for each failed load, and printing to PDF through
 * scripted dialogs. init makes a fresh ScreenTest and answers the invoice list with an empty
 * array. openWith adds the invoice's reply, opens the list, pushes the detail with the invoice's
 * id and waits for the print button. The print tests script the save dialog to return a path, to
 * cancel or to fail, then check the message bar, the dialog request, the saved file and the
 * opener.
 */
#include "components/feedback/message_bar.h"
#include "components/table/my_grid.h"
#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/facturation_page.h"
#include "support/find_widget.h"
#include "support/quiet.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An SMS invoice with a count of messages and no call count or volume. It is used for the SMS
// cells row, the retry after a malformed reply, and every print test.
const InvoiceJson smsInvoice{.id = "f9",
                             .numero = "17",
                             .origine = "ALPHA",
                             .mois = "2024-03",
                             .type = "sms",
                             .nombreCall = {},
                             .nombreSms = 9120,
                             .volume = {},
                             .tarif = 0.05,
                             .adresse = "Rue 12, Plateau"};

// The information cells of the page, each as "label: value", and the width of each.
struct Cells
{
    QStringList texts;
    // Parallel to texts: the text and the geometry at each index belong to the same cell.
    QList<QRect> geometries;
};

Cells cellsOf(QWidget *page)
{
    Cells cells;
    const auto *grid = page->findChild<MyGrid *>(QStringLiteral("informationGrid"));
    // With no grid, for example while an error view is shown, both lists come back empty.
    if (!grid)
        return cells;
    QList<QWidget *> found = grid->findChildren<QWidget *>(QStringLiteral("infoCell"));
    // Orders the cells by row and then left to right within a row, so the texts come out in
    // reading order.
    std::sort(found.begin(), found.end(),
              [](QWidget *a, QWidget *b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    for (QWidget *cell : found) {
        // The label comes from the cell's accessible name and the value from its infoValue label.
        cells.texts.append(cell->accessibleName() + QStringLiteral(": ")
                           + cell->findChild<QLabel *>(QStringLiteral("infoValue"))->text());
        cells.geometries.append(cell->geometry());
    }
    return cells;
}

} // namespace

// Lets InvoiceJson serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(InvoiceJson)

// The invoice detail against a real server: its figures, its error views and printing.
class TestFacturationPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void invoiceShowsItsCells_data();
    void invoiceShowsItsCells();
    void failedLoadShowsItsView_data();
    void failedLoadShowsItsView();
    void printSavesAndOffersToOpen();
    void printCancelledSavesNothing();
    void printFailureShowsTheGeneralMessage();

private:
    void openWith(const InvoiceJson &invoice);
    QPushButton *printButton() const { return findByAccessibleName<QPushButton>(_screen->page(), "Imprimer"); }

    std::unique_ptr<ScreenTest> _screen;
};

void TestFacturationPage::init()
{
    _screen = std::make_unique<ScreenTest>();
    // The list underneath, as when a row was tapped.
    _screen->server().reply("GET", "/api/v1/factures", 200, "[]");
}

void TestFacturationPage::cleanup()
{
    _screen.reset();
}

void TestFacturationPage::openWith(const InvoiceJson &invoice)
{
    // Registered for this invoice's id only, so the detail must request /api/v1/facture/ followed
    // by that id.
    _screen->server().reply("GET", "/api/v1/facture/" + invoice.id, 200, invoice.json());
    _screen->open("facturations");
    QTRY_VERIFY(_screen->inner());
    // The id is passed to the facturation route as a QString argument.
    _screen->inner()->pushNamed("facturation", QString::fromStdString(invoice.id));
    QTRY_VERIFY(printButton());
}

void TestFacturationPage::invoiceShowsItsCells_data()
{
    QTest::addColumn<InvoiceJson>("invoice");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("sms: nine cells, the ninth alone across the width")
        << smsInvoice << "Facture N° 2024-03/17/ALPHA/DF/DG/DM-VANTELCO"
        << QStringList({"Réseau Origine: ALPHA", "Destination: Vantelco", "Service: Voix", "Période: 2024-03",
                        "Nombres Sms: 9120", "Tarif/Sms: 0.05", "Devise: EUR", "Monant dû: 150000.0",
                        "Adresse: Rue 12, Plateau"});
    // Default fields except id, numero and an empty call count; the expected cells show empty
    // figures as N/A.
    QTest::newRow("call: ten cells, absent figures as N/A")
        << InvoiceJson{.id = "f4", .numero = "4", .nombreCall = {}} << "Facture N° 2024-01/4/ORANGE/DF/DG/DM-VANTELCO"
        << QStringList({"Réseau Origine: ORANGE", "Destination: Vantelco", "Service: Voix", "Période: 2024-01",
                        "Nombres Appel: N/A", "Volume Minutes: 300.5", "Tarif/Minute: 0.5", "Devise: EUR",
                        "Monant dû: 150000.0", "Adresse: N/A"});
}

void TestFacturationPage::invoiceShowsItsCells()
{
    QFETCH(InvoiceJson, invoice);
    QFETCH(QString, reference);
    QFETCH(QStringList, cells);
    openWith(invoice);
    QWidget *page = _screen->page();
    // The detail's request is made after the list's, so it is the last one recorded.
    QCOMPARE(_screen->server().lastRequest().target, "/api/v1/facture/" + invoice.id);
    QCOMPARE(page->findChild<QLabel *>("invoiceReference")->text(), reference);
    QCOMPARE(page->findChild<QLabel *>("invoiceService")->text(), QStringLiteral("Voix"));
    QTabBar *tabs = page->findChild<QTabBar *>("invoiceTabs");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Informations"));

    const Cells shown = cellsOf(page);
    QCOMPARE(shown.texts, cells);
    // Two columns; an odd last cell alone across the whole width, an even one beside its neighbour.
    const int gridWidth = page->findChild<MyGrid *>("informationGrid")->width();
    // The first cell is half the grid's width. With the SMS row's nine cells, the ninth spans the
    // full width on a row of its own; with the call row's ten cells, the last two share a row.
    const qsizetype last = shown.geometries.size() - 1;
    QCOMPARE(shown.geometries[0].width(), gridWidth / 2);
    if (shown.geometries.size() % 2 == 1) {
        QCOMPARE(shown.geometries[last].width(), gridWidth);
        QVERIFY(shown.geometries[last].y() > shown.geometries[last - 1].y());
    } else {
        QCOMPARE(shown.geometries[last].y(), shown.geometries[last - 1].y());
    }
    // Back to the list with the top bar's arrow.
    QVERIFY(findByAccessibleName<QWidget>(page, "Retour"));
    if (invoice.type == "sms")
        saveScreenshot(_screen->outer(), "facturation_detail");
}

void TestFacturationPage::failedLoadShowsItsView_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("view");
    QTest::newRow("unknown id") << 404 << "notFoundScreen";
    QTest::newRow("refused") << 500 << "wrongThingScreen";
    // A 200 whose body is not an invoice is expected to show the network-error view, the only one
    // that offers a retry.
    QTest::newRow("malformed") << 200 << "networkErrorScreen";
}

void TestFacturationPage::failedLoadShowsItsView()
{
    QFETCH(int, status);
    QFETCH(QString, view);
    _screen->server().reply("GET", "/api/v1/facture/f404", status, R"({"code":"x"})");
    _screen->open("facturations");
    QTRY_VERIFY(_screen->inner());
    _screen->inner()->pushNamed("facturation", QStringLiteral("f404"));
    QTRY_VERIFY(_screen->page()->findChild<QWidget *>(view));
    QTRY_VERIFY(_screen->page()->findChild<QWidget *>(view)->isVisible());
    QVERIFY(!printButton());
    // Only the malformed row has a retry to exercise; the other rows end once their view is shown.
    if (view != QLatin1String("networkErrorScreen"))
        return;
    // Our choice: the retry fetches the invoice again.
    _screen->server().reply("GET", "/api/v1/facture/f404", 200, smsInvoice.json());
    // The same id now answers with a valid invoice, so the retry ends on a loaded page with its
    // print button.
    QTest::mouseClick(findByAccessibleName<QPushButton>(_screen->page(), "Réesayez"), Qt::LeftButton);
    QTRY_VERIFY(printButton());
}

void TestFacturationPage::printSavesAndOffersToOpen()
{
    openWith(smsInvoice);
    QTemporaryDir folder;
    // The chosen path has no extension; the saved file is checked by its content, which must begin
    // with %PDF-.
    const QString path = folder.filePath("facture sans extension");
    _screen->dialogs().choose(path);
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_screen->outer()->depth(), 1);

    QCOMPARE(_screen->dialogs().requests().size(), 1);
    const ScriptedFileDialogs::Request request = _screen->dialogs().requests()[0];
    QCOMPARE(request.kind, ScriptedFileDialogs::Kind::SaveFile);
    // The suggested name is the reference with each slash turned into an underscore and .pdf
    // added: "2024-03/17/..." becomes "2024-03_17_...".
    QCOMPARE(request.suggestedName, QStringLiteral("Facture N° 2024-03_17_ALPHA_DF_DG_DM-VANTELCO.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF-"));

    // The success bar carries an action button, and clicking it must hand exactly the saved path
    // to the recording opener.
    QPushButton *open = MessageBar::current()->actionButton();
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("Ouvrir le fichier"));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(_screen->opener().openedFiles(), QStringList{path});
}

void TestFacturationPage::printCancelledSavesNothing()
{
    openWith(smsInvoice);
    _screen->dialogs().cancel();
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QTRY_COMPARE(_screen->dialogs().requests().size(), 1);
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    // After a cancel, no message may appear, neither at once nor during the wait staysQuiet makes.
    QVERIFY(staysQuiet([this] { return !_screen->messageBar().isEmpty(); }));
    QCOMPARE(_screen->messageBar(), QString());
}

void TestFacturationPage::printFailureShowsTheGeneralMessage()
{
    openWith(smsInvoice);
    // The scripted dialog fails instead of returning a path; the generic error is expected, and
    // the print button stays available.
    _screen->dialogs().fail(QStringLiteral("portal gone"));
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Une erreur s'est produite"));
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    QVERIFY(printButton());
}

QTEST_MAIN(TestFacturationPage)
#include "tst_facturation_page.moc"
