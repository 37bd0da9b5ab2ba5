// The invoice list with a large reply: how long the backend's list takes to arrive and decode, how long
// until the list page first paints it, how long each frame takes while scrolling through it, and the
// process's peak memory.
//
//   bench_invoice_list [invoices, default 100000]     (runs offscreen unless QT_QPA_PLATFORM is set)

#include "backend/api.h"
#include "backend/auth_data.h"
#include "backend/backend_client.h"
#include "backend/search_model.h"
#include "backend/unique_instance.h"
#include "components/my_table.h"
#include "screens/facturations_interco_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextStream>
#include <httplib.h>
#include <sys/resource.h>
#include <ctime>
#include <thread>

namespace {

// This thread's own running time: other processes on a busy machine do not count.
qint64 threadCpuNs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string invoiceArray(int count)
{
    std::string json = "[";
    json.reserve(size_t(count) * 260);
    for (int i = 0; i < count; ++i) {
        const bool call = i % 2 == 0;
        json += (i ? "," : "");
        json += R"({"_id":"f)" + std::to_string(i) + R"(","id":)" + std::to_string(i)
            + R"(,"idOp":"op1","origine":"OPERATEUR-)" + std::to_string(i % 40)
            + R"(","destination":"Vantelco","service":"Terminaison","mois":"2024-01","devise":"EUR","type":")"
            + (call ? "call" : "sms") + R"(",)" + (call ? R"("nombreCall":)" : R"("nombre_sms":)")
            + std::to_string(1000 + i) + R"(,"volume":1250.5,"tarif":0.05,"montant":)" + std::to_string(150000 + i)
            + R"(.25,"address":null})";
    }
    return json + "]";
}

QCoro::Task<qsizetype> fetchCount()
{
    try {
        co_return (co_await Api::getFactures(SearchModel().toMap())).size();
    } catch (const std::exception &error) {
        qWarning() << "fetch failed:" << error.what();
        co_return -1;
    }
}

// Counts the table's paints, to tell when the list has first been drawn.
class PaintWatch : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100'000;
    QTextStream out(stdout);

    const std::string body = invoiceArray(count);
    httplib::Server server;
    server.Get("/api/v1/factures", [&body](const httplib::Request &, httplib::Response &response) {
        // Not a type the server compresses: the figures are the client's, not the server's compressor.
        response.set_content(body, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1").arg(port));
    locator().update<AuthData>(AuthData{QStringLiteral("u1"), QStringLiteral("token")});
    out << count << " invoices, " << body.size() / 1e6 << " MB of JSON; peak RSS before: "
        << peakResidentKiB() / 1024.0 << " MiB\n";
    out.flush();

    QElapsedTimer timer;
    timer.start();
    const qsizetype fetched = QCoro::waitFor(fetchCount());
    out << "fetch and decode (Api::getFactures): " << timer.elapsed() << " ms for " << fetched << " invoices\n";

    timer.restart();
    FacturationsIntercoPage page;
    page.resize(1280, 800);
    page.show();
    MyTable *table = page.findChild<MyTable *>(QStringLiteral("invoiceTable"));
    PaintWatch watch;
    table->viewport()->installEventFilter(&watch);
    while (!(table->isVisible() && watch.paints > 0) && timer.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    out << "page created to list painted (request, decode, rows, first paint): " << timer.elapsed() << " ms, "
        << table->model()->rowCount() << " rows\n";

    QScrollBar *bar = table->verticalScrollBar();
    constexpr int frames = 300;
    constexpr qint64 frameBudget = 16'700'000; // ns, one frame at 60 Hz
    qint64 worst = 0;
    qint64 total = 0;
    int late = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        const qint64 start = threadCpuNs();
        bar->setValue(int(qint64(bar->maximum()) * frame / frames));
        table->viewport()->repaint();
        const qint64 spent = threadCpuNs() - start;
        worst = std::max(worst, spent);
        total += spent;
        late += spent > frameBudget;
    }
    out << "scrolling through, CPU time: " << frames << " frames, average " << total / frames / 1e6 << " ms, worst "
        << worst / 1e6 << " ms per frame, " << late << " over 16.7 ms\n";
    out << "peak RSS: " << peakResidentKiB() / 1024.0 << " MiB\n";
    out.flush();

    server.stop();
    serving.join();
    return 0;
}
