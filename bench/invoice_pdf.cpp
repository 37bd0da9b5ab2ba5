// The bulk download of the invoice list, end to end, as the list screen runs it: the documents built on
// the thread pool, their bytes and file names kept, then written into a folder chosen in the (scripted)
// folder dialog through GeneratePdf::saveMultipleFiles, with the event loop running throughout.
// Reports invoices per second (wall time, best of a few runs) for a year's worth and a month's worth of
// invoices, the longest time the event loop went without running its timers, the size of a file and the
// printed resolution of its logo, and whether memory stays flat: the peak growth less the kept bytes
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
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Run
{
    double seconds = 0;   // wall, build to last file written
    double saving = 0;    // wall, of which writing the files
    double buildCpu = 0;  // CPU time of every thread while the documents were built
    double stall = 0;     // longest time the event loop did not run its timers
    qint64 keptBytes = 0; // the documents held until the folder is chosen
    qint64 peakOverKept = 0;
    QByteArray first; // the first document, for its size and logo
};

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
    BenchSupport::StallProbe probe;
    QElapsedTimer timer;
    timer.start();
    probe.start();
    const double cpuStart = BenchSupport::processCpuSeconds();
    QStringList names;
    for (const InvoiceModel &invoice : std::as_const(invoices))
        names.append(invoiceFileName(invoice).chopped(4)); // without ".pdf": saveMultipleFiles adds it
    const QList<QByteArray> documents = QCoro::waitFor(GenerateInvoicePdf::filesOf(invoices));
    const qint64 built = timer.nsecsElapsed();
    run.buildCpu = BenchSupport::processCpuSeconds() - cpuStart;
    if (!QCoro::waitFor(GeneratePdf::saveMultipleFiles(documents, names)))
        qFatal("the documents were not saved");
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.saving = run.seconds - built / 1e9;
    run.stall = probe.longest();
    for (const QByteArray &document : documents)
        run.keptBytes += document.size();
    run.peakOverKept = BenchSupport::peakResidentBytes() - baseline - run.keptBytes;
    run.first = documents.value(0);
    if (QDir(folder).entryList(QDir::Files).size() != count)
        qFatal("expected %d files in %s", count, qPrintable(folder));
    return run;
}

// The best of three runs of `count` invoices; the longest stall of all three.
Run bestOf(int count, bool unicodeNames, const QString &root)
{
    Run best;
    for (int i = 0; i < 3; ++i) {
        const Run again = download(count, unicodeNames, QStringLiteral("%1/%2-%3").arg(root).arg(count).arg(i));
        const double stall = std::max(best.stall, again.stall);
        if (i == 0 || again.seconds < best.seconds)
            best = again;
        best.stall = stall;
    }
    return best;
}

// The logo's printed resolution as poppler reports it ("x-ppi" of the first image), or nothing.
std::optional<int> logoPixelsPerInch(const QByteArray &document, const QString &folder)
{
    const QString path = folder + QStringLiteral("/one.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return std::nullopt;
    file.close();
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!pdfimages.waitForFinished() || pdfimages.exitCode() != 0)
        return std::nullopt;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = QString::fromUtf8(pdfimages.readAllStandardOutput()).split(u'\n');
    if (lines.size() < 3)
        return std::nullopt;
    const QStringList fields = lines.at(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return fields.size() > 13 ? std::optional<int>(fields.at(12).toInt()) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const bool unicodeNames = argc > 2 && QByteArray(argv[2]) == "unicode";
    const int month = std::min(count, 200);
    // On disk, not in memory: the files are flushed as the user's would be.
    QTemporaryDir root(QDir::currentPath() + QStringLiteral("/bench-pdfs-XXXXXX"));

    // Memory: a small run first, then the full ones; the peak less the kept documents must not grow.
    const Run small = download(count / 4, unicodeNames, root.filePath(QStringLiteral("small")));
    const Run year = bestOf(count, unicodeNames, root.path());
    const Run monthly = bestOf(month, unicodeNames, root.path());

    using namespace BenchSupport;
    const QString names = unicodeNames ? QStringLiteral(", names outside WinAnsi") : QString();
    figure("1", QStringLiteral("longest UI-thread stall, %1 invoices built and saved%2").arg(count).arg(names),
           milliseconds(std::max(year.stall, monthly.stall)), QStringLiteral("< 50 ms"),
           std::max(year.stall, monthly.stall) < 0.050);
    figure("2",
           QStringLiteral("bulk download end to end (build, serialize, write), %1 invoices%2").arg(count).arg(names),
           QStringLiteral("%1 invoices/s (%2)").arg(count / year.seconds, 0, 'f', 0).arg(milliseconds(year.seconds)),
           QStringLiteral(">= 2500/s"), count / year.seconds >= 2500);
    figure("2", QStringLiteral("  of which writing the files and flushing them to disk"), milliseconds(year.saving));
    figure("2", QStringLiteral("  CPU time per document built, all threads"),
           QStringLiteral("%1 ms").arg(year.buildCpu * 1000 / count, 0, 'f', 3));
    figure(
        "2", QStringLiteral("the same, %1 invoices").arg(month),
        QStringLiteral("%1 invoices/s (%2)").arg(month / monthly.seconds, 0, 'f', 0).arg(milliseconds(monthly.seconds)),
        QStringLiteral(">= 1500/s"), month / monthly.seconds >= 1500);
    const qint64 perInvoice = year.keptBytes / count;
    figure("3", QStringLiteral("file size per invoice%1").arg(names),
           QStringLiteral("%1 KB (%2 bytes)").arg(perInvoice / 1024.0, 0, 'f', 1).arg(perInvoice),
           QStringLiteral("<= 12 KB"), perInvoice <= 12 * 1024);
    const std::optional<int> ppi = logoPixelsPerInch(year.first, root.path());
    figure("3", QStringLiteral("logo resolution at its printed width (pdfimages)"),
           ppi ? QStringLiteral("%1 dpi").arg(*ppi) : QStringLiteral("not read"), QStringLiteral(">= 150 dpi"),
           ppi && *ppi >= 150);
    const qint64 growth = year.peakOverKept - small.peakOverKept;
    figure("2", QStringLiteral("  peak memory beyond the kept documents: %1 vs %2 invoices").arg(count).arg(count / 4),
           QStringLiteral("%1 vs %2").arg(megabytes(year.peakOverKept), megabytes(small.peakOverKept)),
           QStringLiteral("flat"), growth < 8'000'000);
    return 0;
}
