// The synthesis of the invoice list for 100,000 invoices: from the rows given to the charts and the partners'
// table built and painted, and the longest the UI thread went without coming back to its event loop meanwhile
// (the sums are made on the thread pool). Runs offscreen; the time is the best of a few runs, the stall the
// longest of them; the sums alone are timed for information.
//
//   bench_synthesis [invoice count, default 100000]

#include "bench_support.h"
#include "invoice_fixture.h"
#include "screens/synthesis/synthesis_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

// Five currencies and two years of months over the fixture's forty partners, so that the charts and the table
// have the size of a busy operator's.
QList<InvoiceModel> invoices(int count)
{
    static const QStringList currencies{"XOF", "EUR", "USD", "GHS", "NGN"};
    QList<InvoiceModel> all;
    all.reserve(count);
    for (int i = 0; i < count; ++i) {
        InvoiceModel invoice = benchInvoice(i);
        invoice.devise = currencies.at(i / 7 % currencies.size());
        invoice.mois = QStringLiteral("%1-%2").arg(2023 + i / 480 % 2).arg(i / 40 % 12 + 1, 2, 10, QLatin1Char('0'));
        all.append(std::move(invoice));
    }
    return all;
}

struct Run
{
    double seconds = 0;      // rows given to the view painted
    double stallSeconds = 0; // the longest the event loop went without running
    double busySeconds = 0;  // the UI thread's own CPU time within that stall
    double paintSeconds = 0; // the charts and the table painted once
};

Run summarize(SynthesisView &view, const QList<InvoiceModel> &rows, bool probeStalls)
{
    QSignalSpy emptied(&view, &SynthesisView::updated);
    view.setInvoices({}); // starts from an empty view each time; summed at once, maybe before any wait
    if (emptied.isEmpty() && !emptied.wait(10000))
        qFatal("the empty synthesis was never shown");
    QCoreApplication::processEvents();

    BenchSupport::StallProbe probe;
    if (probeStalls)
        probe.start();
    QSignalSpy updated(&view, &SynthesisView::updated);
    QElapsedTimer timer;
    timer.start();
    view.setInvoices(rows);
    if (updated.isEmpty() && !updated.wait(10000))
        qFatal("the synthesis was never shown");
    Run run;
    const qint64 summed = timer.nsecsElapsed();
    view.repaint(); // laid out and painted, as the window would show it
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.paintSeconds = (timer.nsecsElapsed() - summed) / 1e9;
    QCoreApplication::processEvents();
    run.stallSeconds = probe.longest();
    run.busySeconds = probe.longestBusy();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QList<InvoiceModel> rows = invoices(count);

    SynthesisView view;
    view.resize(1200, 900);
    view.show();
    double best = 1e9;
    // The first showing builds Qt Charts' own parts (fonts, theme, scene) for the first time: told apart.
    const Run first = summarize(view, rows, true);
    double stall = 0;
    double busy = 0;
    double paint = 0;
    for (int i = 0; i < 2; ++i) {
        const Run run = summarize(view, rows, true);
        stall = std::max(stall, run.stallSeconds);
        busy = std::max(busy, run.busySeconds);
        paint = std::max(paint, run.paintSeconds);
    }
    for (int i = 0; i < 3; ++i)
        best = std::min(best, summarize(view, rows, false).seconds);
    if (view.synthesis().currencies.size() != 5)
        qFatal("the synthesis has %d currencies, not 5", int(view.synthesis().currencies.size()));

    double sums = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const InvoiceSynthesis synthesis = InvoiceSynthesis::of(rows);
        sums = std::min(sums, timer.nsecsElapsed() / 1e9);
    }

    using namespace BenchSupport;
    figure("32", QStringLiteral("synthesis of %1 invoices: charts and partners' table shown").arg(count),
           milliseconds(best), "< 100 ms", best < 0.100);
    figure("32", QStringLiteral("  longest UI-thread stall meanwhile, longest of two"), milliseconds(stall), "< 50 ms",
           stall < 0.050);
    figure("32", QStringLiteral("  the same at the first showing in the process"), milliseconds(first.stallSeconds),
           "< 50 ms", first.stallSeconds < 0.050);
    figure("32", QStringLiteral("  the UI thread's own CPU time within that stall"), milliseconds(busy));
    figure("32", QStringLiteral("  one paint of the charts and the table, longest of two"), milliseconds(paint));
    figure("32", QStringLiteral("  the sums alone, on a worker thread"), milliseconds(sums));
    return 0;
}
