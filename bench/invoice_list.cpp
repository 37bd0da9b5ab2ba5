// The invoice list with 100,000 invoices: from the reply to the first painted table, a scroll from
// top to bottom counting the rows each frame paints, and the memory the list takes against the size
// of the reply. Runs offscreen; the timings are wall time on one thread, best of a few runs.
//
//   bench_invoice_list [invoice count, default 100000]

#include "backend/backend_client.h"
#include "bench_support.h"
#include "backend/number_text.h"
#include "components/my_table.h"
#include "components/text_style.h"
#include "invoice_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int rowHeight = 46;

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

QString orNotAvailable(const std::optional<double> &value)
{
    return value ? formatNumber(*value) : QStringLiteral("N/A");
}

// One row of the invoice list's table, cell by cell as the list screen shows it.
MyTableRow invoiceRow(const InvoiceModel &invoice)
{
    const TextStyle bold{std::nullopt, QFont::DemiBold, std::nullopt};
    const bool call = invoice.type == u"call";
    const std::optional<qint64> count = call ? invoice.nombreCall : invoice.nombreSms;
    MyTableRow row;
    row.children = {{invoice.origine, bold},
                    {invoice.destination, bold},
                    {invoice.service, bold},
                    {invoice.mois, bold},
                    MyTableCell::badge(invoice.type, call ? QColor(0xFF4CAF50) : QColor(0xFFFF9800)),
                    {count ? QString::number(*count) : QStringLiteral("N/A"), bold},
                    {orNotAvailable(invoice.tarif), bold},
                    {orNotAvailable(invoice.montant), bold}};
    row.onTap = [id = invoice.id] { Q_UNUSED(id); };
    return row;
}

// The list's rows, built when they come into view.
void showInvoices(MyTable &table, QList<InvoiceModel> invoices)
{
    const int count = int(invoices.size());
    table.setRows(count, [invoices = std::move(invoices)](int i) { return invoiceRow(invoices.at(i)); });
}

void configure(MyTable &table)
{
    MyTableRow header;
    header.height = 36;
    header.decoration = QBrush(QColor(0xFFF9F9F9));
    for (const char *title : {"Origine", "Destination", "service", "Mois", "type", "Nombre", "Tarif", "Montant"})
        header.children.append({QString::fromLatin1(title), {}});
    table.setHeaderRow(header);
    table.setHeaderTextStyle({std::nullopt, QFont::DemiBold, QColor(0xFF7D7D7D)});
    table.setRowHeight(rowHeight);
    table.setRowTextStyle({std::nullopt, std::nullopt, QColor(0xDD000000)});
    table.setColumnWidths({{0, TableColumnWidth::fixed(180)}, {1, TableColumnWidth::fixed(140)}});
}

// Runs the event loop until the table has painted at least one more cell.
void waitForPaint(const CountingDelegate &counter)
{
    const qint64 before = counter.cells;
    QElapsedTimer timeout;
    timeout.start();
    while (counter.cells == before && timeout.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct Run
{
    double decodeSeconds = 0;
    double rowsSeconds = 0;
    double firstPaintSeconds = 0; // from the reply to the painted table, all included
    qint64 peakGrowth = 0;        // highest resident memory over the baseline, the reply included
    qint64 heldGrowth = 0;        // resident memory over the baseline once the table is painted
    qint64 recordsGrowth = 0;     // the same once the reply is decoded, before the table has rows
};

Run showList(const QByteArray &reply)
{
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    auto *table = new MyTable(&window);
    layout->addWidget(table);
    configure(*table);
    auto *counter = new CountingDelegate(table->itemDelegate(), table);
    table->setItemDelegate(counter);
    window.show();
    QCoreApplication::processEvents();

    // Before the reply, the screen is already shown (with its spinner): the reply is the only new thing.
    const qint64 baseline = BenchSupport::residentBytes();
    QByteArray received(reply.constData(), reply.size()); // the reply arrives
    Run run;
    QElapsedTimer timer;
    timer.start();
    QList<InvoiceModel> invoices = InvoiceModel::listFromJson(HttpReply{200, received, "application/json; charset=utf-8"}.textUtf8());
    received = QByteArray(); // getFactures returns: the reply is gone
    run.decodeSeconds = timer.nsecsElapsed() / 1e9;
    run.recordsGrowth = BenchSupport::residentBytes() - baseline;
    showInvoices(*table, std::move(invoices));
    run.rowsSeconds = timer.nsecsElapsed() / 1e9 - run.decodeSeconds;
    waitForPaint(*counter);
    run.firstPaintSeconds = timer.nsecsElapsed() / 1e9;
    run.heldGrowth = BenchSupport::residentBytes() - baseline;
    run.peakGrowth = BenchSupport::peakResidentBytes() - baseline;
    return run;
}

struct Scroll
{
    int frames = 0;
    int visibleRows = 0;
    int mostRowsInAFrame = 0;
    qint64 rowsPainted = 0;
    double seconds = 0;
};

// From the top to the bottom a page at a time, as the Page Down key does.
Scroll scrollThrough(int count)
{
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    auto *table = new MyTable(&window);
    layout->addWidget(table);
    configure(*table);
    QList<InvoiceModel> invoices;
    for (int i = 0; i < count; ++i)
        invoices.append(benchInvoice(i));
    showInvoices(*table, std::move(invoices));
    auto *counter = new CountingDelegate(table->itemDelegate(), table);
    table->setItemDelegate(counter);
    window.show();
    waitForPaint(*counter);

    Scroll scroll;
    scroll.visibleRows = int(std::ceil(table->viewport()->height() / double(rowHeight))) + 1;
    QScrollBar *bar = table->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    while (bar->value() < bar->maximum()) {
        counter->rows.clear();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        waitForPaint(*counter);
        ++scroll.frames;
        scroll.rowsPainted += counter->rows.size();
        scroll.mostRowsInAFrame = std::max(scroll.mostRowsInAFrame, int(counter->rows.size()));
    }
    scroll.seconds = timer.nsecsElapsed() / 1e9;
    return scroll;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const QByteArray reply = BenchSupport::fromChildProcess([count] { return invoiceListReply(count); });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // Memory first, while the process has never held the list: later runs reuse freed heap.
    Run best = showList(reply);
    for (int i = 0; i < 2; ++i) {
        const Run again = showList(reply);
        if (again.firstPaintSeconds < best.firstPaintSeconds) {
            best.decodeSeconds = again.decodeSeconds;
            best.rowsSeconds = again.rowsSeconds;
            best.firstPaintSeconds = again.firstPaintSeconds;
        }
    }
    const Scroll scroll = scrollThrough(count);

    using namespace BenchSupport;
    const QString invoices = QString::number(count) + QStringLiteral(" invoices");
    figure("3", "reply to first painted table, " + invoices, milliseconds(best.firstPaintSeconds), "<= 1000 ms",
           best.firstPaintSeconds <= 1.0);
    figure("3", "  of which decoding (getFactures)", milliseconds(best.decodeSeconds));
    figure("3", "  of which giving the table its rows", milliseconds(best.rowsSeconds));
    figure("3", "  painting the first frame", milliseconds(best.firstPaintSeconds - best.decodeSeconds - best.rowsSeconds));
    figure("3", "scroll top to bottom: most rows painted in one frame",
           QStringLiteral("%1 (%2 in view)").arg(scroll.mostRowsInAFrame).arg(scroll.visibleRows),
           QStringLiteral("<= rows in view"), scroll.mostRowsInAFrame <= scroll.visibleRows);
    figure("3", "  frames, rows painted, time",
           QStringLiteral("%1 frames, %2 rows, %3 (%4 ms/frame)")
               .arg(scroll.frames)
               .arg(scroll.rowsPainted)
               .arg(milliseconds(scroll.seconds))
               .arg(scroll.seconds * 1000 / std::max(1, scroll.frames), 0, 'f', 2));
    const double jsonSize = double(reply.size());
    figure("3", "memory: peak over the screen before the reply (reply included)",
           QStringLiteral("%1 = %2 of the JSON (%3)").arg(megabytes(best.peakGrowth), ratio(best.peakGrowth / jsonSize), megabytes(reply.size())),
           QStringLiteral("<= 3x"), best.peakGrowth <= 3 * jsonSize);
    figure("3", "memory: held by the painted list", QStringLiteral("%1 = %2 of the JSON").arg(megabytes(best.heldGrowth), ratio(best.heldGrowth / jsonSize)));
    figure("3", "  of which the records", QStringLiteral("%1 = %2 of the JSON").arg(megabytes(best.recordsGrowth), ratio(best.recordsGrowth / jsonSize)));
    return 0;
}
