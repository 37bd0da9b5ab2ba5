// Peak resident memory of the client while it uploads a 1 GiB workbook with Api::registerCall.
//
// The sink that receives the upload runs in a child process, so the figure is the client's alone.
// Usage: bench_upload_memory [size in MiB, default 1024]. Exit status 1 when the peak reaches 64 MB.

#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/unique_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QCoroTask>
#include <httplib.h>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double limitBytes = 64e6;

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

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

QCoro::Task<int> upload(QString path, qint64 size)
{
    const FormValues values{{QStringLiteral("db"), QStringLiteral("voix")}, {QStringLiteral("file"), Zfile{path}}};
    QElapsedTimer timer;
    timer.start();
    try {
        const QByteArray reply = co_await Api::registerCall(values);
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("uploaded %lld MiB in %.1f s (%.0f MiB/s); the sink read %s bytes of file content\n",
                    static_cast<long long>(size >> 20), seconds, (size >> 20) / seconds, reply.constData());
        co_return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "upload failed: %s\n", error.what());
        co_return 2;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;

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
        // Sparse: the bytes read back as zeros without taking disk space.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(mebibytes << 20))
            return 2;
    }
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1").arg(port));
    locator().update(AuthData{QStringLiteral("bench"), QStringLiteral("bench-token")});

    const long before = peakResidentKiB();
    const int status = QCoro::waitFor(upload(path, mebibytes << 20));
    const long peak = peakResidentKiB();

    kill(sink, SIGTERM);
    waitpid(sink, nullptr, 0);

    std::printf("client peak RSS before the upload: %.1f MB\n", before * 1024 / 1e6);
    std::printf("client peak RSS: %.1f MB (%.1f MiB), limit 64 MB: %s\n", peak * 1024 / 1e6, peak / 1024.0,
                peak * 1024 < limitBytes ? "ok" : "EXCEEDED");
    if (status != 0)
        return status;
    return peak * 1024 < limitBytes ? 0 : 1;
}
