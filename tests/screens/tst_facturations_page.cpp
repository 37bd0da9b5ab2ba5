/*
 * Drives the invoice list page end to end. Each test builds a fresh ScreenTest in init, scripts
 * the test server's replies for the invoice endpoint and opens the facturations route. It then
 * checks the widgets shown, the request targets the server recorded, and the files written to a
 * temporary folder. Helpers look up fields and buttons by accessible name on each call, so a null
 * result means the page is not showing that control. Several tests change process-wide state (the
 * clock source, the global thread pool size, compiled-in resources) and put it back through scope
 * guards or re-initialisation before they return.
 */
#include "backend/json.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/transfer_progress_view.h"
#include "components/form/my_outline_text_field.h"
#include "components/table/my_table.h"
#include "documents/generate_invoice_pdf.h"
#include "documents/invoice_file_name.h"
#include "invoice_json.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "platform/clock.h"
#include "platform/off_thread.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/facturations_interco_page.h"
#include "support/find_widget.h"
#include "support/quiet.h"
#include "support/raw_reply_server.h"
#include "support/screen_test.h"
#include "support/screenshot.h"

#include <QDir>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <atomic>
#include <thread>

namespace {

// The target sent when no criteria apply: both filters carry the literal text null. An explicit
// search with empty fields sends them empty instead, as the untouched row of
// searchSendsTheTextsAsTyped_data shows.
const std::string unfiltered = "/api/v1/factures?type=null&date=null";

// Leaves every field but id, number and origin at InvoiceJson's defaults; rowsShowTheFigures
// expects those defaults to show as call, 120, 0.5 and 150000.0.
const InvoiceJson first{.id = "f1", .numero = "1", .origine = "ORANGE"};
// An SMS invoice: call count and volume are cleared, so the Nombre column shows the SMS count
// 9120, with a rate of 0.05.
const InvoiceJson second{.id = "f2",
                         .numero = "2",
                         .origine = "MTN",
                         .type = "sms",
                         .nombreCall = {},
                         .nombreSms = 9120,
                         .volume = {},
                         .tarif = 0.05};
// Its amount is cleared, which the list shows as N/A in the last column.
const InvoiceJson third{.id = "f3", .numero = "3", .origine = "MOOV", .montant = {}};

// Copies only number, origin and month; the bulk download test computes each expected file name
// from these models, so those names must come from these three fields for the comparison to hold.
InvoiceModel modelOf(const InvoiceJson &json)
{
    InvoiceModel invoice;
    invoice.numero = QString::fromStdString(json.numero);
    invoice.origine = QString::fromStdString(json.origine);
    invoice.mois = QString::fromStdString(json.mois);
    return invoice;
}

} // namespace

// The invoice list against a real server: loads, search, error views, rows, bulk download.
class TestFacturationsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstDisplayAndReloadAskForEverything();
    void searchSendsTheTextsAsTyped_data();
    void searchSendsTheTextsAsTyped();
    void emptyReplyShowsEmptyStateWithoutDownload();
    void failedLoadShowsItsView_data();
    void failedLoadShowsItsView();
    void leavingWhileTheListArrivesIsSafe();
    void leavingWhileTheListIsSummedIsSafe();
    void leavingStopsTheLoad();
    void loadShowsHowMuchArrived_data();
    void loadShowsHowMuchArrived();
    void rowsShowTheFigures();
    void rowOpensDetailAndBackKeepsTheList();
    void uploadButtonOpensRegistration();
    void bulkDownloadWritesOneFilePerInvoice();
    void bulkDownloadCancelledWritesNothing();
    void bulkDownloadFailingDocumentSavesNothing_data();
    void bulkDownloadFailingDocumentSavesNothing();

private:
    // Scripts a 200 reply with this body for the list path, then opens the page on it.
    void openWith(const std::string &listJson);
    // Opens the list on whatever the server was told to reply.
    void openWith();
    // Searched again on every call rather than cached, so it always reflects the page currently on
    // screen.
    MyTable *table() const { return _screen->page()->findChild<MyTable *>(QStringLiteral("invoiceTable")); }
    // A null return means the page does not show that control; several tests assert exactly that.
    QLineEdit *field(const QString &label) const { return findByAccessibleName<QLineEdit>(_screen->page(), label); }
    QPushButton *button(const QString &label) const
    {
        return findByAccessibleName<QPushButton>(_screen->page(), label);
    }
    // Targets (path plus query) of each recorded request to the list path, in arrival order;
    // requests to the single invoice path are left out.
    std::vector<std::string> facturesTargets() const;

    // Created in init and destroyed in cleanup, so scripted replies, routes and dialog answers
    // never carry over from one test to the next.
    std::unique_ptr<ScreenTest> _screen;
};

void TestFacturationsPage::init()
{
    _screen = std::make_unique<ScreenTest>();
}

void TestFacturationsPage::cleanup()
{
    _screen.reset();
}

void TestFacturationsPage::openWith(const std::string &listJson)
{
    // Later calls to reply for the same route replace this answer, as the retry in
    // failedLoadShowsItsView relies on.
    _screen->server().reply("GET", "/api/v1/factures", 200, listJson);
    openWith();
}

void TestFacturationsPage::openWith()
{
    // Waits for the page type first, then for the upload button. The button is absent while a load
    // runs and behind an error view. Without the second wait a test could act on the loading
    // state.
    _screen->open("facturations");
    QTRY_VERIFY(qobject_cast<FacturationsIntercoPage *>(_screen->page()));
    QTRY_VERIFY(button("Upload un fichier"));
}

std::vector<std::string> TestFacturationsPage::facturesTargets() const
{
    std::vector<std::string> targets;
    // Each recorded request is checked, and only those on the list path are kept.
    for (const RecordedRequest &request : _screen->server().requests())
        if (request.path == "/api/v1/factures")
            targets.push_back(request.target);
    return targets;
}

void TestFacturationsPage::firstDisplayAndReloadAskForEverything()
{
    // Opening sends exactly one request, unfiltered and carrying the session's bearer token.
    openWith(invoiceList({first, second}));
    QCOMPARE(facturesTargets(), std::vector<std::string>{unfiltered});
    QCOMPARE(_screen->server().lastRequest().header("Authorization"), "Bearer tok-screens");
    saveScreenshot(_screen->outer(), "facturations_list");

    // The search with type sms is the second request. The refresh button then sends a third, which
    // goes back to the unfiltered target even though the field still reads sms.
    QTest::keyClicks(field("Type de facture"), "sms");
    QTest::mouseClick(button("rechercher"), Qt::LeftButton);
    QTRY_COMPARE(facturesTargets().size(), size_t(2));
    // The search's reload must finish before Actualiser can be clicked, since the top bar is
    // hidden while a load runs.
    QTRY_VERIFY(button("Upload un fichier"));
    QTest::mouseClick(findByAccessibleName<QToolButton>(_screen->page(), "Actualiser"), Qt::LeftButton);
    QTRY_COMPARE(facturesTargets().size(), size_t(3));
    QCOMPARE(facturesTargets()[2], unfiltered);
    // The typed criteria survive the new loads.
    QTRY_VERIFY(field("Type de facture"));
    QCOMPARE(field("Type de facture")->text(), QStringLiteral("sms"));
}

// clang-format off
void TestFacturationsPage::searchSendsTheTextsAsTyped_data()
{
    // Each row pairs raw keystrokes with the text the masked date field shows and the exact target
    // the search sends.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateShown");
    QTest::addColumn<QString>("target");
    QTest::newRow("untouched") << "" << "" << "" << "/api/v1/factures?type=&date=";
    // The date mask inserts slashes and pads unfilled places with dashes, so typing 120 shows
    // 12/0-/----. The search sends that shown text percent-encoded: slash as %2F, space as %20.
    QTest::newRow("partly typed date") << "" << "120" << "12/0-/----" << "/api/v1/factures?type=&date=12%2F0-%2F----";
    QTest::newRow("both") << "call x" << "12032024" << "12/03/2024"
                          << "/api/v1/factures?type=call%20x&date=12%2F03%2F2024";
}
// clang-format on

void TestFacturationsPage::searchSendsTheTextsAsTyped()
{
    QFETCH(QString, type);
    QFETCH(QString, date);
    QFETCH(QString, dateShown);
    QFETCH(QString, target);
    openWith(invoiceList({first}));
    QTest::keyClicks(field("Type de facture"), type);
    QTest::keyClicks(field("Date de Debut"), date);
    // Checked before searching, so a mask failure points at the field rather than at the request.
    QCOMPARE(field("Date de Debut")->text(), dateShown);
    QTest::mouseClick(button("rechercher"), Qt::LeftButton);
    QTRY_COMPARE(facturesTargets().size(), size_t(2));
    QCOMPARE(QString::fromStdString(facturesTargets()[1]), target);
    // Enter in a field searches too.
    QTRY_VERIFY(field("Type de facture"));
    QTest::keyClick(field("Type de facture"), Qt::Key_Return);
    QTRY_COMPARE(facturesTargets().size(), size_t(3));
    QCOMPARE(QString::fromStdString(facturesTargets()[2]), target);
}

void TestFacturationsPage::emptyReplyShowsEmptyStateWithoutDownload()
{
    // An empty array is a successful load with no rows. The search row and upload button stay,
    // while the download button and the table are not shown.
    openWith("[]");
    QWidget *page = _screen->page();
    QTRY_VERIFY(page->findChild<EmptyStateScreen *>() && page->findChild<EmptyStateScreen *>()->isVisible());
    QVERIFY(field("Type de facture") && field("Date de Debut") && button("rechercher"));
    QVERIFY(button("Upload un fichier"));
    QVERIFY(!button("Telecharger les factures"));
    QVERIFY(!table()->isVisible());
    saveScreenshot(_screen->outer(), "facturations_empty");
}

// clang-format off
void TestFacturationsPage::failedLoadShowsItsView_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<std::string>("body");
    QTest::addColumn<QString>("view");
    // A body that parses as JSON but does not fit an invoice counts as unparsable JSON: both lead
    // to the network error view. 404 and 500 each have their own view.
    QTest::newRow("malformed invoice") << 200 << std::string(R"([{"id": 1}])") << "networkErrorScreen";
    QTest::newRow("not JSON") << 200 << std::string(R"([{"_id": "f1",)") << "networkErrorScreen";
    QTest::newRow("not found") << 404 << std::string(R"({"code":"not_found"})") << "notFoundScreen";
    QTest::newRow("server error") << 500 << std::string("{}") << "wrongThingScreen";
}
// clang-format on

void TestFacturationsPage::failedLoadShowsItsView()
{
    QFETCH(int, status);
    QFETCH(std::string, body);
    QFETCH(QString, view);
    // Opened directly rather than through openWith, whose wait for the upload button would never
    // succeed behind an error view.
    _screen->server().reply("GET", "/api/v1/factures", status, body);
    _screen->open("facturations");
    QTRY_VERIFY(_screen->page() && _screen->page()->findChild<QWidget *>(view));
    QTRY_VERIFY(_screen->page()->findChild<QWidget *>(view)->isVisible());
    // No top bar, search row or buttons with an error view.
    QVERIFY(!field("Type de facture"));
    QVERIFY(!button("Upload un fichier"));
    // Only the network error view is exercised for its retry button here.
    if (view != QLatin1String("networkErrorScreen"))
        return;
    // Its retry reloads the unfiltered list.
    _screen->server().reply("GET", "/api/v1/factures", 200, invoiceList({first}));
    QTest::mouseClick(findByAccessibleName<QPushButton>(_screen->page(), "Réesayez"), Qt::LeftButton);
    QTRY_VERIFY(button("Telecharger les factures"));
    // The failed first load and the retry both use the unfiltered target.
    QCOMPARE(facturesTargets(), (std::vector<std::string>{unfiltered, unfiltered}));
}

// The list decodes on a worker thread; the page may be gone by the time it is done. The load then ends
// without touching the page, and the list opened again shows.
void TestFacturationsPage::leavingWhileTheListArrivesIsSafe()
{
    // The headers and the first invoice of a longer list, then nothing more: the worker that decodes the
    // list as it arrives waits for the rest.
    const std::string start = "[" + first.json() + ",";
    // Content-Length announces 100000 bytes but only this prefix is sent, so the client keeps
    // waiting for the rest of the body instead of seeing it end.
    auto stalled = std::make_unique<RawReplyServer>(
        QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n")
            + QByteArray::fromStdString(start),
        false);
    // New pages talk to this server until the shared test server is made current again below.
    stalled->makeCurrent();
    auto page = std::make_unique<FacturationsIntercoPage>();
    // The request must be answered and one thread of the waiting pool busy (the decoder blocked on
    // the missing bytes) before the page is destroyed.
    QTRY_COMPARE(stalled->answered(), 1);
    QTRY_COMPARE(OffThread::waitingPool().activeThreadCount(), 1);
    // Destroys the page directly, with no navigation, while the worker is still blocked.
    page.reset();
    // Nobody will show the list: its request stops, and nothing is left waiting for the rest.
    QTRY_COMPARE(OffThread::waitingPool().activeThreadCount(), 0);
    // The stalled server is torn down only once the pool is idle, so its shutdown is not what
    // frees the worker.
    stalled.reset();

    // Restores the shared server so the reopened page loads the scripted three-invoice list.
    _screen->server().makeCurrent();
    openWith(invoiceList({first, second, third}));
    QTRY_VERIFY(_screen->page() && table() && table()->isVisible());
    QCOMPARE(table()->model()->rowCount(), 3);
}

void TestFacturationsPage::leavingWhileTheListIsSummedIsSafe()
{
    _screen->server().reply("GET", "/api/v1/factures", 200, invoiceList({first, second, third}));
    // A single worker, kept busy: the list's summary waits in the pool's queue until the page is gone. One
    // worker also runs the jobs of both loads in turn, so the first load has ended when the second shows.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // One thread at most, plus a job parked on the semaphore, keeps the global pool's only thread
    // occupied.
    pool->setMaxThreadCount(1);
    QSemaphore busy;
    // Releases the blocker, drains the pool, then restores the previous thread count, also when a
    // check fails and returns early. The second release after the one below only leaves a spare
    // permit.
    const auto restore = qScopeGuard([&] {
        busy.release();
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
    });
    pool->start([&busy] { busy.acquire(); });

    auto page = std::make_unique<FacturationsIntercoPage>();
    // The reply's finished signal is taken from the QNetworkAccessManager found among the
    // application's children. It tells the test when the body has fully arrived.
    auto *manager = QCoreApplication::instance()->findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    QSignalSpy received(manager, &QNetworkAccessManager::finished);
    // Once the reply has finished, the page's next job is stuck behind the blocked one, and the
    // page is destroyed at exactly that point.
    QVERIFY(received.wait());
    page.reset();
    // Unblocks the pool: the old page's queued job runs after its page is gone, and the reopened
    // page's jobs follow on the same thread.
    busy.release();

    _screen->open("facturations");
    QTRY_VERIFY(_screen->page() && table() && table()->isVisible());
    QCOMPARE(table()->model()->rowCount(), 3);
}

// While a load runs the page shows only its progress (no search row, no reload button): leaving it is how
// a user ends a load under way, and its download and decode stop with it.
void TestFacturationsPage::leavingStopsTheLoad()
{
    // The first list is endless, an invoice every few milliseconds, for as long as the client reads; the
    // next one is short.
    auto sent = std::make_shared<std::atomic_int>(0);
    // sent counts pieces written, closed records a write refused after the client hung up, and
    // endless lets just one unfiltered request stream. They are atomics shared with the server
    // thread, held by shared_ptr so the handler's copies keep them alive.
    auto closed = std::make_shared<std::atomic_bool>(false);
    auto endless = std::make_shared<std::atomic_bool>(true);
    _screen->server().on("GET", "/api/v1/factures", [=](const httplib::Request &request, httplib::Response &response) {
        // Any filtered request, and every request after the first, gets a one-invoice list.
        // exchange(false) returns true only once.
        if (request.get_param_value("type") != "null" || !endless->exchange(false)) {
            response.set_content(invoiceList({first}), "application/json");
            return;
        }
        // Sent as it is: the test server would gzip a bare "application/json" and hold the pieces back in its
        // compressor, where a closed connection goes unseen.
        response.set_chunked_content_provider("application/json; charset=utf-8", [=](size_t, httplib::DataSink &sink) {
            // The first piece opens the array and every later one adds a comma. The array is never
            // closed, so the body never parses to an end.
            const std::string piece = (sent->load() == 0 ? "[" : ",") + first.json();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A refused write is how the server learns the client closed the connection; returning
            // false ends the provider.
            if (!sink.write(piece.data(), piece.size())) {
                *closed = true; // the client went away
                return false;
            }
            ++*sent;
            return true;
        });
    });
    // How many decodes run at once, sampled all along.
    int mostDecodes = 0;
    // Sampled every millisecond for the whole test, so an old decode still running beside the
    // reload's would show as 2.
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this,
            [&] { mostDecodes = std::max(mostDecodes, OffThread::waitingPool().activeThreadCount()); });
    sampler.start(1);

    // Starts at home so the list is pushed on top and can be popped, the way a user leaves it.
    _screen->open("home");
    NavigationService::navigate(QStringLiteral("facturations"));
    // More than 20 pieces received means the stream, and the decode with it, are under way.
    QTRY_VERIFY(sent->load() > 20);
    // The pop must succeed: leaving is the only way off the page while the load runs.
    QVERIFY(_screen->inner()->pop());
    // The backend sees the first connection end, and the earlier decode goes with it.
    QTRY_VERIFY_WITH_TIMEOUT(closed->load(), 10000);
    QTRY_COMPARE(OffThread::waitingPool().activeThreadCount(), 0);
    // Opened again, the list loads anew and shows.
    NavigationService::navigate(QStringLiteral("facturations"));
    QTRY_VERIFY(table() && table()->isVisible());
    // One row: the reopened page got the short list, not the endless one.
    QCOMPARE(table()->model()->rowCount(), 1);
    // Reports the peak count if two decodes ever overlapped.
    QVERIFY2(mostDecodes <= 1, qPrintable(QString::number(mostDecodes)));
}

void TestFacturationsPage::loadShowsHowMuchArrived_data()
{
    QTest::addColumn<bool>("lengthAnnounced");
    QTest::newRow("length announced: how much arrived") << true;
    QTest::newRow("length unknown: the spinner") << false;
}

void TestFacturationsPage::loadShowsHowMuchArrived()
{
    QFETCH(bool, lengthAnnounced);
    std::string list = "[" + first.json();
    // Grown past 3,000,000 bytes so the total and the first half each have one integer digit in
    // megabytes, e.g. 3,0 and 1,5, matching the regex below.
    while (list.size() < 3'000'000)
        list += "," + second.json();
    list += "]";
    // Holds the second half back until the test has looked at the progress display.
    auto held = std::make_shared<std::atomic_bool>(true);
    const auto release = qScopeGuard([held] { *held = false; }); // the server's thread never waits for ever
    // Half the list at once, then the rest when the test has looked.
    const auto provider = [list, held](size_t offset, httplib::DataSink &sink) {
        // Below half the provider sends up to half. From half on it first waits for held, then
        // sends the rest. A 3,000,010-byte list goes out as 1,500,005 bytes, a pause, then
        // 1,500,005 more.
        const size_t half = list.size() / 2;
        if (offset >= half)
            while (held->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const size_t end = offset < half ? half : list.size();
        return sink.write(list.data() + offset, end - offset);
    };
    _screen->server().on("GET", "/api/v1/factures", [=](const httplib::Request &, httplib::Response &response) {
        // A known length gives the client a total to show bytes received against. Chunked transfer
        // has none, so the page falls back to its spinner.
        if (lengthAnnounced)
            response.set_content_provider(list.size(), "application/json",
                                          [=](size_t offset, size_t, httplib::DataSink &sink) {
                                              return provider(offset, sink);
                                          });
        else
            response.set_chunked_content_provider("application/json", [=](size_t offset, httplib::DataSink &sink) {
                // The chunked provider has to end the body itself with done once every byte has
                // gone.
                if (offset >= list.size()) {
                    sink.done();
                    return true;
                }
                return provider(offset, sink);
            });
    });
    _screen->open("facturations");
    auto *progress = _screen->page()->findChild<TransferProgressView *>(QStringLiteral("loadingProgress"));
    auto *spinner = _screen->page()->findChild<QWidget *>(QStringLiteral("loadingIndicator"));
    if (lengthAnnounced) {
        // Megabytes of 10^6 bytes, one decimal, with the French comma, so about 3,000,000 bytes
        // reads 3,0.
        const QString total = QLocale(QLocale::French).toString(double(list.size()) / 1e6, 'f', 1);
        QTRY_VERIFY(progress->isVisible() && !progress->text().isEmpty());
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d,\\d Mo sur ") + total + QStringLiteral(" Mo$")).match(progress->text()).hasMatch(),
                 qPrintable(progress->text()));
        QVERIFY(!spinner->isVisible());
    } else {
        QTRY_VERIFY(spinner->isVisible());
        // Without a total, the byte progress view must never appear beside the spinner.
        QVERIFY(staysQuiet([progress] { return progress->isVisible(); }));
    }
    *held = false;
    QTRY_VERIFY(table() && table()->isVisible());
}

void TestFacturationsPage::rowsShowTheFigures()
{
    openWith(invoiceList({first, second, third}));
    QTRY_VERIFY(table()->isVisible());
    const QAbstractItemModel *model = table()->model();
    QCOMPARE(model->rowCount(), 3);
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    // Eight columns in this fixed order.
    QCOMPARE(headers, QStringList({"Origine", "Destination", "service", "Mois", "type", "Nombre", "Tarif", "Montant"}));
    const auto row = [model](int r) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->index(r, column).data().toString());
        return texts;
    };
    // Destination and service are the same for both rows here; the rate is shown as given, 0.5 and
    // 0.05.
    QCOMPARE(row(0), QStringList({"ORANGE", "Vantelco", "Voix", "2024-01", "call", "120", "0.5", "150000.0"}));
    QCOMPARE(row(1), QStringList({"MTN", "Vantelco", "Voix", "2024-01", "sms", "9120", "0.05", "150000.0"}));
    // A cleared amount shows N/A rather than a number.
    QCOMPARE(row(2).last(), QStringLiteral("N/A"));
    // The type column's badge colour differs between call and sms.
    QCOMPARE(table()->row(0).children[4].badgeColor, QColor(0xFF4CAF50));
    QCOMPARE(table()->row(1).children[4].badgeColor, QColor(0xFFFF9800));
    // Fixed row height and first two column widths. Columns 2 and 7 take equal shares of the
    // remaining width, give or take one pixel of rounding.
    QCOMPARE(table()->rowHeight(0), 46);
    QCOMPARE(table()->columnWidth(0), 180);
    QCOMPARE(table()->columnWidth(1), 140);
    QVERIFY(qAbs(table()->columnWidth(2) - table()->columnWidth(7)) <= 1);
}

void TestFacturationsPage::rowOpensDetailAndBackKeepsTheList()
{
    openWith(invoiceList({first, second}));
    _screen->server().reply("GET", "/api/v1/facture/f2", 200, second.json());
    QTRY_VERIFY(table()->isVisible());
    MyTable *list = table();
    // Clicks the centre of the second row's Mois cell, which opens the detail of invoice f2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 3)).center());
    QTRY_COMPARE(_screen->inner()->routeNames(), QStringList({"facturations", "facturation"}));
    QTRY_VERIFY(_screen->server().lastRequest().path == "/api/v1/facture/f2");

    // Going back pops only the detail. The same table widget still shows both rows, and no second
    // list request was made.
    _screen->inner()->maybePop();
    QTRY_COMPARE(_screen->inner()->routeNames(), QStringList{"facturations"});
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(facturesTargets().size(), size_t(1));
}

void TestFacturationsPage::uploadButtonOpensRegistration()
{
    openWith("[]");
    QTest::mouseClick(button("Upload un fichier"), Qt::LeftButton);
    // The upload button pushes its route above the list rather than replacing it.
    QTRY_COMPARE(_screen->inner()->routeNames(), QStringList({"facturations", "register_register"}));
}

void TestFacturationsPage::bulkDownloadWritesOneFilePerInvoice()
{
    // One day for the whole test: each file must be the very document a single print gives.
    const QDateTime today = QDateTime::currentDateTime();
    Clock::setSource([today] { return today; });
    // An empty source puts the default clock back, even when a check fails.
    const auto restoreClock = qScopeGuard([] { Clock::setSource({}); });
    openWith(invoiceList({first, second, third}));
    QTemporaryDir folder;
    // The next folder dialog answers with the temporary folder.
    _screen->dialogs().choose(folder.path());
    QTest::mouseClick(button("Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Votre fichier a bien été enregistré"));
    QTRY_COMPARE(_screen->outer()->depth(), 1); // the progress dialog is gone

    QStringList expected;
    for (const InvoiceJson &invoice : {first, second, third})
        expected.append(invoiceFileName(modelOf(invoice)));
    expected.sort();
    // Compared sorted: the folder holds exactly the three named files, nothing more.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    for (const InvoiceJson &invoice : {first, second, third}) {
        QFile file(folder.filePath(invoiceFileName(modelOf(invoice))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reference is built as a single print would be: decode the invoice's JSON, generate,
        // save. The file must match it byte for byte.
        const InvoiceModel model = InvoiceModel::fromJson(JsonReader::parse(QByteArray::fromStdString(invoice.json())));
        QVERIFY2(file.readAll() == GenerateInvoicePdf::generate(model).save(), qPrintable(file.fileName()));
    }
    // Only one dialog, the folder choice; there is no dialog per file.
    QCOMPARE(_screen->dialogs().requests().size(), 1);
    QCOMPARE(_screen->dialogs().requests()[0].kind, ScriptedFileDialogs::Kind::ChooseFolder);
}

void TestFacturationsPage::bulkDownloadCancelledWritesNothing()
{
    openWith(invoiceList({first, second}));
    // The next dialog is answered with a cancel.
    _screen->dialogs().cancel();
    QTest::mouseClick(button("Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    QTRY_COMPARE(_screen->dialogs().requests().size(), 1);
    // After the cancel, the message bar stays empty: neither success nor error.
    QVERIFY(staysQuiet([this] { return !_screen->messageBar().isEmpty(); }));
    QCOMPARE(_screen->messageBar(), QString());
}

void TestFacturationsPage::bulkDownloadFailingDocumentSavesNothing_data()
{
    QTest::addColumn<bool>("everyDocumentFails");
    QTest::newRow("no document can be built") << true;
    QTest::newRow("one document among others") << false;
}

void TestFacturationsPage::bulkDownloadFailingDocumentSavesNothing()
{
    QFETCH(bool, everyDocumentFails);
    // A partner name outside the standard fonts' characters needs the packaged Unicode font: without it,
    // that invoice's document alone fails while the others are built beside it.
    InvoiceJson greek = second;
    greek.id = "f4";
    greek.origine = "ΟΤΕ";
    // The charset is announced so the Greek name is read as UTF-8.
    _screen->server().reply("GET", "/api/v1/factures", 200, invoiceList({first, greek, third}),
                            "application/json; charset=utf-8");
    openWith();
    QTemporaryDir folder;
    _screen->dialogs().choose(folder.path());
    // Resources are removed after the page has loaded and just before the click, so only document
    // building is affected.
    if (everyDocumentFails)
        Q_CLEANUP_RESOURCE(assets); // without the packaged logo no document can be built
    else
        Q_CLEANUP_RESOURCE(fonts);
    QTest::mouseClick(button("Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(_screen->messageBar(), QStringLiteral("Une erreur s'est produite"));
    // Registered again straight away, so later tests in the same process find both resources.
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(fonts);
    QTRY_COMPARE(_screen->outer()->depth(), 1);
    // The folder dialog was scripted yet never shown: documents are built before any folder is
    // asked for, and a failure stops there.
    QVERIFY(_screen->dialogs().requests().isEmpty());
    // Nothing is written to the folder, not even the documents that could be built.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestFacturationsPage)
#include "tst_facturations_page.moc"
