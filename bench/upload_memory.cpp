// Uploading a 1 GiB workbook with Api::registerCall to a loopback sink: the client's peak resident
// memory, the longest time its event loop (the UI thread's, in the application) stays away while the
// upload runs, and its throughput against `curl -F` sending the same file to the same sink. The two take
// turns, several rounds; the median of each counts. The sink runs in a child process, so the memory
// figure is the client's alone.
//
//   bench_upload_memory [size in MiB, default 1024] [rounds, default 5]

#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/unique_instance.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Child process: answers every POST after reading and discarding its whole body; writes its port to `out`.
[[noreturn]] void runSink(int out)
{
    httplib::Server server;
    server.Post(".*", [](const httplib::Request &, httplib::Response &response, const httplib::ContentReader &reader) {
        unsigned long long received = 0;
        reader([](const httplib::MultipartFormData &) { return true; },
               [&received](const char *, size_t length) {
                   received += length;
                   return true;
               });
        response.set_content(std::to_string(received), "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (write(out, &port, sizeof port) != sizeof port)
        _exit(2);
    close(out);
    server.listen_after_bind();
    _exit(0);
}

QCoro::Task<bool> upload(QString path)
{
    const FormValues values{{QStringLiteral("db"), QStringLiteral("voix")}, {QStringLiteral("file"), Zfile{path}}};
    try {
        co_await Api::registerCall(values);
        co_return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "upload failed: %s\n", error.what());
        co_return false;
    }
}

// The longest the event loop went without turning, and the most CPU time it spent in one such stretch.
struct Stall
{
    double wall = 0;
    double busy = 0;
};

// The upload's time; `stall` takes in the upload's own stalls.
double timeUpload(const QString &path, Stall &stall)
{
    BenchSupport::StallProbe probe;
    QElapsedTimer timer;
    timer.start();
    probe.start();
    if (!QCoro::waitFor(upload(path)))
        qFatal("the upload failed");
    stall.wall = std::max(stall.wall, probe.longest());
    stall.busy = std::max(stall.busy, probe.longestBusy());
    return timer.nsecsElapsed() / 1e9;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timeCurl(const QString &path, int port)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--output"),
                QStringLiteral("/dev/null"), QStringLiteral("-F"), QStringLiteral("file=@") + path,
                QStringLiteral("http://127.0.0.1:%1/api/v1/factures/call").arg(port)});
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        qFatal("curl failed: %s", curl.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // Fork before Qt starts any thread.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 2;
    const pid_t sink = fork();
    if (sink == 0) {
        close(pipeEnds[0]);
        runSink(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    int port = 0;
    if (read(pipeEnds[0], &port, sizeof port) != sizeof port || port <= 0)
        return 2;

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trafic.xlsx"));
    {
        QFile file(path);
        // Sparse: the bytes read back as zeros without taking disk space, for both clients alike.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(mebibytes << 20))
            return 2;
    }
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1").arg(port));
    locator().update(AuthData{QStringLiteral("bench"), QStringLiteral("bench-token")});

    const qint64 before = BenchSupport::peakResidentBytes();
    QList<double> oursTimes, curlTimes;
    Stall stall;
    for (int i = 0; i < rounds; ++i) {
        curlTimes.append(timeCurl(path, port));
        oursTimes.append(timeUpload(path, stall));
    }
    const double ours = median(oursTimes);
    const double curl = median(curlTimes);
    const qint64 peak = BenchSupport::peakResidentBytes();

    kill(sink, SIGTERM);
    waitpid(sink, nullptr, 0);

    using namespace BenchSupport;
    const auto rate = [mebibytes](double seconds) {
        return QStringLiteral("%1 MiB/s (%2)").arg(mebibytes / seconds, 0, 'f', 0).arg(milliseconds(seconds));
    };
    const QString size = QStringLiteral("%1 MiB").arg(mebibytes);
    figure("1", "longest UI-thread stall during a " + size + " upload (all runs)", milliseconds(stall.wall),
           QStringLiteral("< 50 ms"), stall.wall < 0.050);
    figure("1", "  of which the thread's own CPU time, at most", milliseconds(stall.busy));
    figure("6", "client peak resident memory, " + size + " upload", megabytes(peak), QStringLiteral("<= 64 MB"),
           peak <= 64'000'000);
    figure("6", "  before the first upload", megabytes(before));
    const QString runs = QStringLiteral(", median of %1 runs").arg(rounds);
    figure("6", "Api::registerCall to the loopback sink" + runs, rate(ours));
    figure("6", "curl -F, same file, same sink" + runs, rate(curl));
    figure("6", "  registerCall / curl throughput", ratio(curl / ours), QStringLiteral(">= 0.7x"), curl / ours >= 0.7);
    return peak <= 64'000'000 ? 0 : 1;
}
