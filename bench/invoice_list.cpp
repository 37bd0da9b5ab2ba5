// The invoice list page with 100,000 invoices served by a loopback backend: from the request to the
// first painted table, the longest time the UI thread went without coming back to its event loop
// meanwhile, then a scroll from top to bottom a page at a time counting the rows each frame paints and
// the CPU time of each frame, and the memory the list takes against the size of the reply.
// Runs offscreen; the time to the first paint is wall time, best of a few runs; the stall is the
// longest of two other runs, which also time closing the page; sorting is timed on its own run, and so is
// typing a word into the list's filter, one keystroke at a time, then again with the synthesis shown beside the
// table, which sums and draws what each keystroke leaves.
//
//   bench_invoice_list [invoice count, default 100000]

#include "bench_support.h"
#include "components/table/my_table.h"
#include "invoice_fixture.h"
#include "invoice_list_backend.h"
#include "screens/facturations_interco_page.h"
#include "screens/synthesis/synthesis_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

// Counts the cells the table paints, and the rows they belong to, around its own delegate.
class CountingDelegate : public QStyledItemDelegate
{
public:
    CountingDelegate(QAbstractItemDelegate *inner, QObject *parent) : QStyledItemDelegate(parent), _inner(inner) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++cells;
        rows.insert(index.row());
        _inner->paint(painter, option, index);
    }

    mutable qint64 cells = 0;
    mutable QSet<int> rows;

private:
    QAbstractItemDelegate *_inner;
};

struct Shown
{
    std::unique_ptr<FacturationsIntercoPage> page;
    MyTable *table = nullptr;
    CountingDelegate *counter = nullptr;
};

// Runs the event loop until the table has painted at least one more cell.
bool waitForPaint(const CountingDelegate &counter, int timeoutMs = 60000)
{
    const qint64 before = counter.cells;
    QElapsedTimer timeout;
    timeout.start();
    while (counter.cells == before && timeout.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return counter.cells != before;
}

// Opens the page, which asks the backend for the list, and waits for the table's first paint.
Shown openList()
{
    Shown shown;
    shown.page = std::make_unique<FacturationsIntercoPage>();
    shown.page->resize(1280, 800);
    shown.table = shown.page->findChild<MyTable *>(QStringLiteral("invoiceTable"));
    if (!shown.table)
        qFatal("the page has no invoice table");
    shown.counter = new CountingDelegate(shown.table->itemDelegate(), shown.table);
    shown.table->setItemDelegate(shown.counter);
    shown.page->show();
    if (!waitForPaint(*shown.counter))
        qFatal("the list was never painted");
    return shown;
}

struct Run
{
    double firstPaintSeconds = 0; // page opened (request sent) to the table painted
    qint64 peakGrowth = 0;        // highest resident memory over the baseline
    qint64 heldGrowth = 0;        // resident memory over the baseline once the table is painted
    double stallSeconds = 0;      // longest the event loop went without running, request to first paint
    double leaveSeconds = 0;      // closing the page: the UI thread busy in one go
    int rows = 0;
};

// With `probeStalls`, a 1 ms timer watches the event loop meanwhile; its own wake-ups cost time on a busy
// machine, so the runs timed for the first paint go without it.
Run showList(bool probeStalls)
{
    const qint64 baseline = BenchSupport::residentBytes();
    Run run;
    BenchSupport::StallProbe probe;
    if (probeStalls)
        probe.start();
    QElapsedTimer timer;
    timer.start();
    Shown shown = openList();
    run.firstPaintSeconds = timer.nsecsElapsed() / 1e9;
    run.stallSeconds = probe.longest();
    run.heldGrowth = BenchSupport::residentBytes() - baseline;
    run.peakGrowth = BenchSupport::peakResidentBytes() - baseline;
    run.rows = shown.table->model()->rowCount();
    timer.restart();
    shown.page.reset();
    run.leaveSeconds = timer.nsecsElapsed() / 1e9;
    return run;
}

struct Scroll
{
    int frames = 0;
    int visibleRows = 0;
    int mostRowsInAFrame = 0;
    qint64 rowsPainted = 0;
    double averageFrameMs = 0; // CPU time of this thread
    double worstFrameMs = 0;
};

// From the top to the bottom a page at a time, as the Page Down key does.
Scroll scrollThrough()
{
    const Shown shown = openList();
    MyTable *table = shown.table;
    Scroll scroll;
    scroll.visibleRows = int(std::ceil(table->viewport()->height() / double(table->defaultHeight()))) + 1;
    QScrollBar *bar = table->verticalScrollBar();
    double totalMs = 0;
    while (bar->value() < bar->maximum()) {
        shown.counter->rows.clear();
        const double start = BenchSupport::threadCpuSeconds();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        waitForPaint(*shown.counter, 5000);
        const double frameMs = (BenchSupport::threadCpuSeconds() - start) * 1000;
        totalMs += frameMs;
        scroll.worstFrameMs = std::max(scroll.worstFrameMs, frameMs);
        ++scroll.frames;
        scroll.rowsPainted += shown.counter->rows.size();
        scroll.mostRowsInAFrame = std::max(scroll.mostRowsInAFrame, int(shown.counter->rows.size()));
    }
    scroll.averageFrameMs = totalMs / std::max(1, scroll.frames);
    return scroll;
}

// Sorting by a column runs on the UI thread in one go: the longest of a text column and an amount.
double longestSortSeconds()
{
    const Shown shown = openList();
    double longest = 0;
    for (int column : {1 /* Destination */, 7 /* Montant */}) {
        QElapsedTimer timer;
        timer.start();
        shown.table->sortByColumn(column, Qt::AscendingOrder);
        longest = std::max(longest, timer.nsecsElapsed() / 1e9);
        waitForPaint(*shown.counter, 5000);
    }
    return longest;
}

struct Typing
{
    int keystrokes = 0;
    double medianMs = 0; // a keystroke to the table painted with its rows
    double longestStallMs = 0;
    double longestBusyMs = 0; // the UI thread's own CPU time within a stall, the rest waiting for a core
};

template<typename Control>
Control *byAccessibleName(QWidget *page, const QString &name)
{
    for (Control *each : page->findChildren<Control *>())
        if (each->accessibleName() == name)
            return each;
    qFatal("the page has no control named %s", qPrintable(name));
}

// Types a word into the filter at a brisk typist's pace, the table sorted by amount: each keystroke from its
// key event to the table painted, and the longest the event loop went without running meanwhile (the
// summary line is summed off the UI thread and comes back between keystrokes). With `besideSynthesis`, the
// synthesis is shown beside the table, and each keystroke also waits for its charts.
Typing typeIntoFilter(bool besideSynthesis)
{
    const Shown shown = openList();
    shown.table->sortByColumn(7, Qt::AscendingOrder);
    waitForPaint(*shown.counter, 5000);
    SynthesisView *synthesis = shown.page->findChild<SynthesisView *>();
    if (besideSynthesis) {
        byAccessibleName<QPushButton>(shown.page.get(), QStringLiteral("Synthèse"))->click();
        byAccessibleName<QPushButton>(shown.page.get(), QStringLiteral("À côté du tableau"))->click();
        QSignalSpy drawn(synthesis, &SynthesisView::updated);
        if (!drawn.wait(10000))
            qFatal("the synthesis was never drawn");
    }
    QLineEdit *field = byAccessibleName<QLineEdit>(shown.page.get(), QStringLiteral("Filtrer la liste"));
    field->setFocus();
    const QString word = QStringLiteral("opérateur-1");
    std::vector<double> times;
    BenchSupport::StallProbe probe;
    probe.start();
    for (const QChar character : word) {
        QElapsedTimer timer;
        timer.start();
        QSignalSpy drawn(synthesis, &SynthesisView::updated);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(field, &press);
        waitForPaint(*shown.counter, 5000);
        if (besideSynthesis && drawn.isEmpty() && !drawn.wait(5000))
            qFatal("the synthesis did not follow the filter");
        times.push_back(timer.nsecsElapsed() / 1e6);
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (shown.table->model()->rowCount() == 0)
        qFatal("the filter left no row");
    Typing typing;
    typing.keystrokes = int(times.size());
    std::sort(times.begin(), times.end());
    typing.medianMs = times[times.size() / 2];
    typing.longestStallMs = probe.longest() * 1000;
    typing.longestBusyMs = probe.longestBusy() * 1000;
    return typing;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    // Made in a child process: building it leaves nothing in this one's memory.
    const QByteArray reply = BenchSupport::fromChildProcess([count] { return invoiceListReply(count); });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: the user's (the synthesis shown, say) would change what is measured, and the run
    // with the synthesis leaves it remembered.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const InvoiceListBackend backend(reply);

    // Memory on the first run, while the process has never held the list: later runs reuse freed heap.
    Run best = showList(true);
    if (best.rows != count)
        qFatal("the table shows %d rows, not %d", best.rows, count);
    const Run second = showList(true);
    best.stallSeconds = std::max(best.stallSeconds, second.stallSeconds);
    best.leaveSeconds = std::max(best.leaveSeconds, second.leaveSeconds);
    best.firstPaintSeconds = showList(false).firstPaintSeconds;
    for (int i = 0; i < 2; ++i)
        best.firstPaintSeconds = std::min(best.firstPaintSeconds, showList(false).firstPaintSeconds);
    const Scroll scroll = scrollThrough();
    const double sortSeconds = longestSortSeconds();
    const Typing typing = typeIntoFilter(false);
    const Typing typingBeside = typeIntoFilter(true); // last: the page remembers the synthesis shown

    using namespace BenchSupport;
    figure("1", QStringLiteral("longest UI-thread stall while %1 invoices load and paint").arg(count),
           milliseconds(best.stallSeconds), "< 50 ms", best.stallSeconds < 0.050);
    figure("1", QStringLiteral("  closing the page on those invoices, longest of two"), milliseconds(best.leaveSeconds),
           "< 50 ms", best.leaveSeconds < 0.050);
    figure("1", QStringLiteral("  sorting them by a column, longest of a text and an amount"),
           milliseconds(sortSeconds), "< 50 ms", sortSeconds < 0.050);
    const auto typed = [](const Typing &typing) {
        return QStringLiteral("%1 ms, %2 ms (own CPU %3 ms)")
            .arg(typing.medianMs, 0, 'f', 1)
            .arg(typing.longestStallMs, 0, 'f', 1)
            .arg(typing.longestBusyMs, 0, 'f', 1);
    };
    figure("1",
           QStringLiteral("  filtering them as a word is typed (%1 keystrokes): median, longest stall")
               .arg(typing.keystrokes),
           typed(typing), "stall < 50 ms", typing.longestStallMs < 50);
    figure("1", QStringLiteral("  the same, the synthesis beside the table: median to the charts drawn, longest stall"),
           typed(typingBeside), "stall < 50 ms", typingBeside.longestStallMs < 50);
    figure("3", "scroll top to bottom: most rows painted in one frame",
           QStringLiteral("%1 (%2 in view)").arg(scroll.mostRowsInAFrame).arg(scroll.visibleRows), "<= rows in view",
           scroll.mostRowsInAFrame <= scroll.visibleRows);
    figure("3", "  frames, rows painted, CPU per frame",
           QStringLiteral("%1, %2, %3 ms average, %4 ms worst")
               .arg(scroll.frames)
               .arg(scroll.rowsPainted)
               .arg(scroll.averageFrameMs, 0, 'f', 2)
               .arg(scroll.worstFrameMs, 0, 'f', 1));
    figure("4", QStringLiteral("list page: request to first painted table, %1 invoices (loopback)").arg(count),
           milliseconds(best.firstPaintSeconds), "<= 800 ms", best.firstPaintSeconds <= 0.8);
    const double jsonSize = double(reply.size());
    figure("4", "memory: peak over the page before the request",
           QStringLiteral("%1 = %2 of the JSON (%3)")
               .arg(megabytes(best.peakGrowth), ratio(best.peakGrowth / jsonSize), megabytes(reply.size())),
           "<= 2.5x", best.peakGrowth <= 2.5 * jsonSize);
    figure("4", "memory: held by the painted list",
           QStringLiteral("%1 = %2 of the JSON").arg(megabytes(best.heldGrowth), ratio(best.heldGrowth / jsonSize)));
    return 0;
}
