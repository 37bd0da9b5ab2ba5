// The client side of bench/slow_link/run, in its own network namespace, reaching the stand-in backend
// over a slow, lossy line. It times, over several rounds, what a clerk does through the app's own Api:
// sign in (authentication and the user; then again as the login page does it, the session stored in the
// keyring and read back between the two), register a traffic workbook of 5 MiB (the first one brings the
// backend's demo data to 1,000 invoices, later ones register the same traffic again), load the list of
// the 1,000 invoices (compressed, as the client accepts it; then as it is, for the ideal of a list that
// travels uncompressed). Each time is given beside its ideal on that line: the bytes that crossed it in
// its busier direction at its rate, plus one round trip per request and per connection opened (counted
// from this namespace's device and TCP statistics). Runs inside scripts/with-keyring.
//
//   bench_slow_link BASE_URL DEVICE RATE_KBIT DELAY_MS LOSS_PERCENT [rounds, default 5]

#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "backend/unique_instance.h"
#include "backend/utils.h"
#include "bench_support.h"
#include "xlsx/xlsx_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <zip.h>

namespace {

constexpr int invoiceCount = 1000;
// The demo data holds 60 invoices; the workbook adds one per partner and month.
constexpr int partners = 94;
constexpr int months = 10;
constexpr qint64 workbookBytes = 5 << 20;

// The line as the script made it.
struct Line
{
    QString device;
    double bitsPerSecond = 0;
    double roundTripSeconds = 0;
};
Line line;

// Call traffic for 94 partners over ten months of 2025, then a picture of random bytes (which no
// compression shrinks) that brings the file to 5 MB, as a workbook with a scanned document pasted in.
void writeWorkbook(const QString &path)
{
    devserver::XlsxWriter writer(path.toStdString());
    writer.addSheet("Trafic voix",
                    {"origine", "destination", "service", "mois", "nombre", "volume", "tarif", "devise"});
    for (int month = 1; month <= months; ++month) {
        for (int partner = 1; partner <= partners; ++partner) {
            char origine[32];
            char mois[8];
            std::snprintf(origine, sizeof origine, "Opérateur %03d", partner);
            std::snprintf(mois, sizeof mois, "2025-%02d", month);
            writer.addRow({std::string(origine), std::string("Vantelco Mobile"), std::string("Terminaison d'appel"),
                           std::string(mois), double(1000 + partner), double(2600 + partner), 0.05,
                           std::string("EUR")});
        }
    }
    writer.close();

    const qint64 sheetBytes = QFile(path).size();
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_ADDINZIP);
    if (!zip
        || zipOpenNewFileInZip64(zip, "xl/media/image1.png", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1)
               != ZIP_OK)
        qFatal("cannot add the picture to the workbook");
    QByteArray picture(workbookBytes - sheetBytes - 200, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / sizeof(quint32));
    if (zipWriteInFileInZip(zip, picture.constData(), unsigned(picture.size())) != ZIP_OK
        || zipCloseFileInZip(zip) != ZIP_OK || zipClose(zip, nullptr) != ZIP_OK)
        qFatal("cannot write the workbook");
}

// The counters of this namespace: bytes sent and received on the line's device, connections opened,
// segments sent again.
struct LinkCounters
{
    qint64 sent = 0;
    qint64 received = 0;
    qint64 connections = 0;
    qint64 retransmitted = 0;

    static qint64 deviceCounter(const char *name)
    {
        QFile file(QStringLiteral("/sys/class/net/%1/statistics/%2").arg(line.device, QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the line's counters");
        return file.readAll().trimmed().toLongLong();
    }

    static LinkCounters now()
    {
        LinkCounters counters;
        counters.sent = deviceCounter("tx_bytes");
        counters.received = deviceCounter("rx_bytes");
        // "Tcp: RtoAlgorithm ... ActiveOpens ..." then the values, in that order.
        QFile snmp(QStringLiteral("/proc/net/snmp"));
        if (!snmp.open(QIODevice::ReadOnly))
            qFatal("cannot read the TCP statistics");
        QList<QByteArray> names;
        for (const QByteArray &row : snmp.readAll().split('\n')) {
            if (!row.startsWith("Tcp:"))
                continue;
            const QList<QByteArray> words = row.simplified().split(' ');
            if (names.isEmpty()) {
                names = words;
                continue;
            }
            counters.connections = words.value(names.indexOf("ActiveOpens")).toLongLong();
            counters.retransmitted = words.value(names.indexOf("RetransSegs")).toLongLong();
        }
        return counters;
    }
};

// One operation of one round: its time and what it cost the link.
struct Sample
{
    double seconds = 0;
    qint64 bytes = 0;
    int roundTrips = 0;
    qint64 retransmitted = 0;

    double ideal() const { return bytes * 8 / line.bitsPerSecond + roundTrips * line.roundTripSeconds; }
};

// Runs `operation` (which makes `requests` requests) to its end; an error ends the benchmark.
Sample timed(int requests, const std::function<QCoro::Task<QString>()> &operation)
{
    const LinkCounters before = LinkCounters::now();
    QElapsedTimer timer;
    timer.start();
    const QString failure = QCoro::waitFor(operation());
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    const LinkCounters after = LinkCounters::now();
    // Both directions run at once: the busier one bounds the time.
    const qint64 bytes = std::max(after.sent - before.sent, after.received - before.received);
    return {seconds, bytes, requests + int(after.connections - before.connections),
            after.retransmitted - before.retransmitted};
}

// Each operation returns an error text, empty when it succeeded (QCoro::waitFor never returns from a task
// that throws).
QCoro::Task<QString> signIn()
{
    try {
        const AuthData auth = co_await Api::authenticate(QStringLiteral("demo"), QStringLiteral("demo1234"));
        locator().update(auth);
        co_await Api::getUser(auth.id);
        co_return QString();
    } catch (const std::exception &error) {
        co_return QStringLiteral("sign-in failed: ") + error.what();
    }
}

// The sign-in as the login page makes it: the session stored in the keyring and read back by the start-up
// between the two requests.
QCoro::Task<QString> signInThroughTheKeyring()
{
    try {
        const AuthData auth = co_await Api::authenticate(QStringLiteral("demo"), QStringLiteral("demo1234"));
        co_await AuthService::registerAuthData(auth);
        const std::optional<AuthData> stored = co_await AuthService::getAuthData();
        if (!stored)
            co_return QStringLiteral("the session was not stored");
        co_await Api::getUser(stored->id);
        co_return QString();
    } catch (const std::exception &error) {
        co_return QStringLiteral("sign-in failed: ") + error.what();
    }
}

// The list as it travelled when the client refused compression, for its ideal (the operation's
// Accept-Encoding replaces the client's own).
QCoro::Task<QString> loadListUncompressed()
{
    try {
        HeaderList headers = Utils::getRequestHeader();
        headers.append({QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")});
        const HttpReply reply = co_await BackendClient::get(QByteArrayLiteral("/api/v1/factures?"), headers);
        if (!reply.body.startsWith('['))
            co_return QStringLiteral("the uncompressed list is not a list");
        co_return QString();
    } catch (const std::exception &error) {
        co_return QStringLiteral("the uncompressed list failed: ") + error.what();
    }
}

QCoro::Task<QString> loadList()
{
    try {
        const QList<InvoiceModel> invoices = co_await Api::getFactures({});
        if (invoices.size() != invoiceCount)
            co_return QStringLiteral("the list holds %1 invoices, not %2").arg(invoices.size()).arg(invoiceCount);
        co_return QString();
    } catch (const std::exception &error) {
        co_return QStringLiteral("the list failed: ") + error.what();
    }
}

QCoro::Task<QString> upload(QString path)
{
    const FormValues values{{QStringLiteral("db"), QStringLiteral("voix")}, {QStringLiteral("file"), Zfile{path}}};
    try {
        co_await Api::registerCall(values);
        co_return QString();
    } catch (const std::exception &error) {
        co_return QStringLiteral("the upload failed: ") + error.what();
    }
}

Sample median(QList<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) { return a.seconds < b.seconds; });
    return samples.at(samples.size() / 2);
}

QString seconds(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" s");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: bench_slow_link BASE_URL DEVICE RATE_KBIT DELAY_MS LOSS_PERCENT [rounds]\n");
        return 2;
    }
    line = {QString::fromLocal8Bit(argv[2]), std::atof(argv[3]) * 1000, 2 * std::atof(argv[4]) / 1000};
    const QString shaping =
        QStringLiteral("%1 kbit/s, %2 ms each way, %3 % loss")
            .arg(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    const int rounds = argc > 6 ? std::max(1, std::atoi(argv[6])) : 5;
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("trafic_voix.xlsx"));
    // Before the application object sets the C library's locale from the environment: libxlsxwriter
    // writes numbers with printf.
    writeWorkbook(workbook);

    QCoreApplication app(argc, argv);
    BackendClient::setBaseUrlForTesting(QString::fromLocal8Bit(argv[1]));
    QList<Sample> signIns, keyringSignIns, uploads, lists, plainLists;
    for (int round = 1; round <= rounds; ++round) {
        signIns.append(timed(2, signIn));
        keyringSignIns.append(timed(2, signInThroughTheKeyring));
        uploads.append(timed(1, [&workbook] { return upload(workbook); }));
        lists.append(timed(1, loadList));
        plainLists.append(timed(1, loadListUncompressed));
        std::fprintf(stderr,
                     "round %d: sign-in %.2f s (through the keyring %.2f s), upload %.2f s, list %.2f s "
                     "(uncompressed %.2f s) (%lld segments sent again)\n",
                     round, signIns.last().seconds, keyringSignIns.last().seconds, uploads.last().seconds,
                     lists.last().seconds, plainLists.last().seconds,
                     signIns.last().retransmitted + keyringSignIns.last().retransmitted + uploads.last().retransmitted
                         + lists.last().retransmitted + plainLists.last().retransmitted);
    }

    using namespace BenchSupport;
    figure("net", QStringLiteral("slow link (%1), median of %2 rounds: time / ideal").arg(shaping).arg(rounds), {});
    // `bound`, when given, is the time the row must come under.
    const auto row = [](const QString &what, const Sample &sample, const QString &goal = {}, double bound = 0) {
        figure("net", "  " + what,
               QStringLiteral("%1 / %2 (%3 kB, %4 round trips)")
                   .arg(seconds(sample.seconds), seconds(sample.ideal()))
                   .arg(sample.bytes / 1000.0, 0, 'f', 1)
                   .arg(sample.roundTrips),
               goal.isEmpty() ? QStringLiteral("completes") : goal, bound <= 0 || sample.seconds <= bound);
    };
    const Sample signInSample = median(signIns);
    const Sample keyringSample = median(keyringSignIns);
    row(QStringLiteral("sign-in (authentication and user)"), signInSample, QStringLiteral("<= 1.5 x ideal"),
        1.5 * signInSample.ideal());
    row(QStringLiteral("sign-in through the keyring, as the login page"), keyringSample,
        QStringLiteral("<= 1.5 x ideal"), 1.5 * keyringSample.ideal());
    row(QStringLiteral("traffic workbook upload, %1 MiB").arg(QFile(workbook).size() / 1048576.0, 0, 'f', 1),
        median(uploads));
    const Sample plainList = median(plainLists);
    row(QStringLiteral("invoice list, %1 invoices, uncompressed (not decoded)").arg(invoiceCount), plainList);
    row(QStringLiteral("invoice list, %1 invoices").arg(invoiceCount), median(lists),
        QStringLiteral("< uncompressed ideal"), plainList.ideal());
    return 0;
}
