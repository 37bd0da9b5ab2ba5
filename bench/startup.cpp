// Start-up: from starting the process to the login screen painted (offscreen, no stored session),
// against a minimal Qt Widgets program with one window and one button, and the resident memory at
// the login screen. The two programs run in turns, several times each; the best time of each counts.
// Run it inside scripts/with-keyring, so that the session lookup meets a keyring that holds nothing.
//
//   bench_startup [rounds, default 7]

#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <limits>

namespace {

struct Start
{
    double seconds = std::numeric_limits<double>::infinity();
    qint64 residentBytes = 0;
};

// Starts `program` and waits for its "painted <bytes>" line.
Start startOnce(const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    Start start;
    while (process.waitForReadyRead(30000)) {
        if (!process.canReadLine())
            continue;
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("painted ")) {
            start.seconds = timer.nsecsElapsed() / 1e9;
            start.residentBytes = line.mid(8).toLongLong();
        }
        break;
    }
    if (!process.waitForFinished(30000))
        process.kill();
    if (start.residentBytes == 0)
        qFatal("%s never painted", qPrintable(program));
    return start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString folder = QCoreApplication::applicationDirPath();
    Start login, minimal;
    qint64 mostResident = 0;
    for (int i = 0; i < rounds; ++i) {
        const Start a = startOnce(folder + QStringLiteral("/bench_startup_app"));
        const Start m = startOnce(folder + QStringLiteral("/bench_startup_minimal"));
        if (a.seconds < login.seconds)
            login = a;
        if (m.seconds < minimal.seconds)
            minimal = m;
        mostResident = std::max(mostResident, a.residentBytes);
    }

    using namespace BenchSupport;
    figure("1", "start to login screen painted (offscreen, no stored session)", milliseconds(login.seconds));
    figure("1", "minimal Qt Widgets program: start to button painted", milliseconds(minimal.seconds));
    figure("1", "  login / minimal", ratio(login.seconds / minimal.seconds), QStringLiteral("<= 1.5x"),
           login.seconds <= 1.5 * minimal.seconds);
    figure("1", "resident memory at the login screen (most of all runs)", megabytes(mostResident),
           QStringLiteral("<= 80 MB"), mostResident <= 80'000'000);
    figure("1", "  minimal program at its button", megabytes(minimal.residentBytes));
    return 0;
}
