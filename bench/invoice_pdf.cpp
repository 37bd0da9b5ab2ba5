// The bulk download of the invoice list, end to end: 1,000 invoices built and serialized one after
// the other on the UI thread, their bytes and file names kept, then written into a folder chosen in
// the (scripted) folder dialog through GeneratePdf::saveMultipleFiles. Reports invoices per second
// (wall time, best of a few runs) and whether memory stays flat: the peak growth less the kept bytes
// must not grow with the count.
//
//   bench_invoice_pdf [count, default 1000] [winansi|unicode, default winansi]

#include "bench_support.h"
#include "documents/generate_invoice_pdf.h"
#include "documents/generate_pdf.h"
#include "documents/invoice_file_name.h"
#include "invoice_fixture.h"
#include "platform/scripted_file_dialogs.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

struct Run
{
    double seconds = 0;    // wall, build to last file written
    double cpuSeconds = 0; // this thread's
    qint64 keptBytes = 0;  // the documents held until the folder is chosen
    qint64 peakOverKept = 0;
};

// What the list screen's bulk download does with its invoices.
Run download(int count, bool unicodeNames, const QString &folder)
{
    QList<InvoiceModel> invoices;
    for (int i = 0; i < count; ++i)
        invoices.append(benchInvoice(i, unicodeNames));
    if (!QDir().mkpath(folder))
        qFatal("cannot make %s", qPrintable(folder));
    const qint64 baseline = BenchSupport::residentBytes();
    ScriptedFileDialogs::install().choose(folder);

    Run run;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = BenchSupport::threadCpuSeconds();
    QList<QByteArray> documents;
    QStringList names;
    for (const InvoiceModel &invoice : invoices) {
        documents.append(GenerateInvoicePdf::generate(invoice).save());
        names.append(invoiceFileName(invoice).chopped(4)); // without ".pdf": saveMultipleFiles adds it
    }
    if (!QCoro::waitFor(GeneratePdf::saveMultipleFiles(documents, names)))
        qFatal("the documents were not saved");
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.cpuSeconds = BenchSupport::threadCpuSeconds() - cpuStart;
    for (const QByteArray &document : documents)
        run.keptBytes += document.size();
    run.peakOverKept = BenchSupport::peakResidentBytes() - baseline - run.keptBytes;
    if (QDir(folder).entryList(QDir::Files).size() != count)
        qFatal("expected %d files in %s", count, qPrintable(folder));
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const bool unicodeNames = argc > 2 && QByteArray(argv[2]) == "unicode";
    // On disk, not in memory: the files are flushed as the user's would be.
    QTemporaryDir root(QDir::currentPath() + QStringLiteral("/bench-pdfs-XXXXXX"));

    // Memory: a small run first, then the full one; the peak less the kept documents must not grow.
    const Run small = download(count / 4, unicodeNames, root.filePath(QStringLiteral("small")));
    Run best = download(count, unicodeNames, root.filePath(QStringLiteral("run0")));
    for (int i = 1; i < 3; ++i) {
        const Run again = download(count, unicodeNames, root.filePath(QStringLiteral("run%1").arg(i)));
        if (again.seconds < best.seconds) {
            best.seconds = again.seconds;
            best.cpuSeconds = again.cpuSeconds;
        }
    }

    using namespace BenchSupport;
    const QString what = QStringLiteral("%1 invoices%2")
                             .arg(count)
                             .arg(unicodeNames ? QStringLiteral(", names outside WinAnsi") : QString());
    figure("4", "bulk download end to end (build, serialize, write), " + what,
           QStringLiteral("%1 invoices/s (%2)").arg(count / best.seconds, 0, 'f', 0).arg(milliseconds(best.seconds)),
           QStringLiteral(">= 1000/s"), count / best.seconds >= 1000);
    figure("4", "  the same in CPU time of the UI thread",
           QStringLiteral("%1 invoices/s").arg(count / best.cpuSeconds, 0, 'f', 0));
    figure("4", "  documents kept until the folder is chosen",
           QStringLiteral("%1 (%2 per invoice)").arg(megabytes(best.keptBytes)).arg(best.keptBytes / count));
    const qint64 growth = best.peakOverKept - small.peakOverKept;
    figure("4", QStringLiteral("  peak memory beyond them: %1 vs %2 invoices").arg(count).arg(count / 4),
           QStringLiteral("%1 vs %2").arg(megabytes(best.peakOverKept), megabytes(small.peakOverKept)),
           QStringLiteral("flat"), growth < 8'000'000);
    return 0;
}
