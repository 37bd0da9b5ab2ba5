// Builds and serializes invoice PDFs the way the bulk download does, one after the other on one
// thread, and reports the rate and the process's peak resident memory.
//
//   bench_invoice_pdf [count] [winansi|unicode]    (default: 1000, both kinds of names)

#include "documents/generate_invoice_pdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <ctime>
#include <sys/resource.h>

namespace {

// Time this thread has run, so that other processes on a busy machine do not count.
double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + time.tv_nsec / 1e9;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A mix like a month's list: voice and SMS, with and without a billing address.
InvoiceModel invoice(int i, bool unicodeNames)
{
    InvoiceModel invoice;
    invoice.id = QStringLiteral("f%1").arg(i);
    invoice.numero = QString::number(i);
    invoice.idOp = QStringLiteral("op%1").arg(i % 40);
    invoice.origine = unicodeNames ? QStringLiteral("Łódź-Telekom %1").arg(i % 40) : QStringLiteral("OPERATEUR-%1").arg(i % 40);
    invoice.destination = QStringLiteral("Vantelco");
    invoice.service = i % 2 ? QStringLiteral("Terminaison voix") : QStringLiteral("Terminaison SMS");
    invoice.mois = QStringLiteral("2024-%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
    invoice.type = i % 2 ? QStringLiteral("call") : QStringLiteral("sms");
    if (i % 2)
        invoice.nombreCall = 1000 + i;
    else
        invoice.nombreSms = 5000 + i;
    invoice.volume = 1250.5 + i;
    invoice.tarif = 0.05;
    invoice.devise = QStringLiteral("EUR");
    invoice.montant = 150000 + i * 0.25;
    if (i % 3) {
        InvoiceAddressModel address;
        address.id = QStringLiteral("a%1").arg(i);
        address.idOp = invoice.idOp;
        address.nompOpInc = unicodeNames ? QStringLiteral("Ελληνικές Τηλεπικοινωνίες") : QStringLiteral("Orange Côte d'Ivoire");
        address.adresse = QStringLiteral("Immeuble Le Plateau, 4e étage");
        address.bp = QStringLiteral("01 BP 1234");
        address.ville = QStringLiteral("Abidjan");
        address.pays = QStringLiteral("Côte d'Ivoire");
        invoice.address = address;
    }
    return invoice;
}

void run(QTextStream &out, const QString &label, int count, bool unicodeNames)
{
    QElapsedTimer timer;
    qint64 bytes = 0;
    timer.start();
    const double cpuStart = threadCpuSeconds();
    for (int i = 0; i < count; ++i)
        bytes += GenerateInvoicePdf::generate(invoice(i, unicodeNames)).save().size();
    const double cpu = threadCpuSeconds() - cpuStart;
    const double wall = timer.nsecsElapsed() / 1e9;
    out << label << ": " << count << " invoices, " << QString::number(count / cpu, 'f', 0)
        << " invoices/s of CPU time (" << QString::number(cpu, 'f', 3) << " s; wall " << QString::number(wall, 'f', 3)
        << " s), " << bytes / count << " bytes each, peak RSS " << peakResidentKiB() / 1024.0 << " MiB\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QTextStream out(stdout);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    out << "peak RSS before: " << peakResidentKiB() / 1024.0 << " MiB\n";
    if (only != QLatin1String("unicode"))
        run(out, QStringLiteral("WinAnsi texts (Helvetica only)"), count, false);
    if (only != QLatin1String("winansi"))
        run(out, QStringLiteral("names outside WinAnsi (DejaVu embedded)"), count, true);
    return 0;
}
