// Start-up: from starting the process to its first frame (the splash screen) and to the login screen
// painted (offscreen, no stored session), against two yardsticks doing the same work with a window of the
// app's size: a minimal Qt Widgets program with one window and one button, and the same program reading one
// keyring entry before it shows its window (the login screen cannot come up before the keyring has
// answered). The targets: first frame at most 1.1x the minimal program, login screen at most 1.3x the
// keyring program. The yardsticks with a window as small as their button are given beside, for
// information. All run in turns, several times each; the best time of each counts, and the steps of each
// start-up (from the paint probe's marks) are given as medians. Run it inside scripts/with-keyring,
// so that the session lookup meets a keyring that holds nothing.
//
//   bench_startup [rounds, default 7]

#include "bench_support.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <ctime>
#include <limits>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// One start: the seconds from starting the process to each of the probe's marks and to the target painted.
struct Start
{
    QHash<QByteArray, double> marks;
    // The program's own CPU time at each mark: what a busy machine does not inflate.
    QHash<QByteArray, double> cpuMarks;
    double painted = std::numeric_limits<double>::infinity();
    double paintedCpu = 0;
    qint64 residentBytes = 0;

    double at(const QByteArray &mark) const { return marks.value(mark, std::numeric_limits<double>::quiet_NaN()); }
};

Start startOnce(const QString &program, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNanoseconds();
    process.start(program, arguments);
    const auto since = [started](const QByteArray &nanoseconds) { return (nanoseconds.toLongLong() - started) / 1e9; };
    Start start;
    while (start.residentBytes == 0 && (process.canReadLine() || process.waitForReadyRead(30000))) {
        while (start.residentBytes == 0 && process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.size() == 4 && words.at(0) == "mark" && !start.marks.contains(words.at(1))) {
                start.marks.insert(words.at(1), since(words.at(2)));
                start.cpuMarks.insert(words.at(1), words.at(3).toLongLong() / 1e9);
            } else if (words.size() == 4 && words.at(0) == "painted") {
                start.painted = since(words.at(1));
                start.residentBytes = words.at(2).toLongLong();
                start.paintedCpu = words.at(3).toLongLong() / 1e9;
            }
        }
    }
    if (!process.waitForFinished(30000))
        process.kill();
    if (start.residentBytes == 0)
        qFatal("%s never painted", qPrintable(program));
    return start;
}

// All starts of one program.
struct Starts
{
    QList<Start> all;

    double best(const std::function<double(const Start &)> &of) const
    {
        double result = std::numeric_limits<double>::infinity();
        for (const Start &start : all)
            result = std::min(result, of(start));
        return result;
    }
    double median(const std::function<double(const Start &)> &of) const
    {
        QList<double> values;
        for (const Start &start : all)
            values.append(of(start));
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    }
    qint64 mostResident() const
    {
        qint64 most = 0;
        for (const Start &start : all)
            most = std::max(most, start.residentBytes);
        return most;
    }
};

double painted(const Start &start)
{
    return start.painted;
}

double firstFrame(const Start &start)
{
    return start.at("frame");
}

// Time between two marks of one start.
std::function<double(const Start &)> between(const QByteArray &from, const QByteArray &to)
{
    return [from, to](const Start &start) { return start.at(to) - start.at(from); };
}

std::function<double(const Start &)> upTo(const QByteArray &mark)
{
    return [mark](const Start &start) { return start.at(mark); };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString folder = QCoreApplication::applicationDirPath();
    // The yardsticks once more with a window as large as the application's first one (MyApp): painting a
    // window costs in proportion to its pixels, a small window's few against the app's million.
    const QStringList appSize{QStringLiteral("1280"), QStringLiteral("800")};
    Starts login, minimal, keychain, minimalAtAppSize, keychainAtAppSize;
    for (int i = 0; i < rounds; ++i) {
        login.all.append(startOnce(folder + QStringLiteral("/bench_startup_app")));
        minimal.all.append(startOnce(folder + QStringLiteral("/bench_startup_minimal")));
        keychain.all.append(startOnce(folder + QStringLiteral("/bench_startup_keychain")));
        minimalAtAppSize.all.append(startOnce(folder + QStringLiteral("/bench_startup_minimal"), appSize));
        keychainAtAppSize.all.append(startOnce(folder + QStringLiteral("/bench_startup_keychain"), appSize));
    }

    using namespace BenchSupport;
    const double splash = login.best(firstFrame);
    const double window = minimalAtAppSize.best(painted);
    figure("5", "start to first frame (the splash screen)", milliseconds(splash));
    figure("5", "minimal Qt Widgets program, window of the app's size (1280 x 800): start to painted",
           milliseconds(window));
    figure("5", "  splash / minimal window of that size", ratio(splash / window), QStringLiteral("<= 1.1x"),
           splash <= 1.1 * window);

    const double loginScreen = login.best(painted);
    const double keyring = keychainAtAppSize.best(painted);
    figure("5", "start to login screen painted (offscreen, no stored session)", milliseconds(loginScreen));
    figure("5", "the same program reading one keyring entry before painting", milliseconds(keyring));
    figure("5", "  login / keyring program of that size", ratio(loginScreen / keyring), QStringLiteral("<= 1.3x"),
           loginScreen <= 1.3 * keyring);

    // Small windows paint few pixels against the app's million: given for information, with no target.
    const double smallWindow = minimal.best(painted);
    const double smallKeyring = keychain.best(painted);
    figure("5", "the two yardsticks with a window as small as their button",
           milliseconds(smallWindow) + " / " + milliseconds(smallKeyring));
    figure("5", "  splash / small minimal window", ratio(splash / smallWindow));
    figure("5", "  login / small keyring program", ratio(loginScreen / smallKeyring));

    const qint64 resident = login.mostResident();
    figure("5", "resident memory at the login screen (most of all runs)", megabytes(resident),
           QStringLiteral("<= 45 MB"), resident <= 45'000'000);
    figure("5", "  minimal program at its window of that size", megabytes(minimalAtAppSize.mostResident()));
    figure("5", "  keyring program at its window of that size", megabytes(keychainAtAppSize.mostResident()));

    // The same two ratios (yardsticks of the app's size) in CPU time of each program, medians: on a machine
    // that others keep busy, the wall-clock ratios above swing with their load, these do not.
    const auto cpuAt = [](const QByteArray &mark) {
        return [mark](const Start &start) { return start.cpuMarks.value(mark, qQNaN()); };
    };
    const auto paintedCpu = [](const Start &start) { return start.paintedCpu; };
    const double splashCpu = login.median(cpuAt("frame"));
    const double windowCpu = minimalAtAppSize.median(paintedCpu);
    const double loginCpu = login.median(paintedCpu);
    const double keyringCpu = keychainAtAppSize.median(paintedCpu);
    figure("5",
           QStringLiteral("CPU time to the splash / minimal window: %1 / %2")
               .arg(milliseconds(splashCpu), milliseconds(windowCpu)),
           ratio(splashCpu / windowCpu));
    figure("5",
           QStringLiteral("CPU time to the login screen / keyring program: %1 / %2")
               .arg(milliseconds(loginCpu), milliseconds(keyringCpu)),
           ratio(loginCpu / keyringCpu));

    // Where the time goes, medians of all runs; each step from the end of the one before.
    const QByteArray readStart = "reading_the_stored_session";
    const QByteArray readEnd = "stored_session_read";
    figure(
        "5",
        QStringLiteral("breakdown, median of %1 runs: app / minimal / keyring program (of the app's size)").arg(rounds),
        {});
    const auto steps = [&](const QString &what, const std::function<double(const Start &)> &of, bool inMinimal,
                           bool inKeychain) {
        const QString none = QStringLiteral("-");
        figure("5", "  " + what,
               milliseconds(login.median(of)) + " / " + (inMinimal ? milliseconds(minimalAtAppSize.median(of)) : none)
                   + " / " + (inKeychain ? milliseconds(keychainAtAppSize.median(of)) : none));
    };
    steps(QStringLiteral("libraries loaded (static initialisers run)"), upTo("loaded"), true, true);
    steps(QStringLiteral("then QApplication made"), between("loaded", "application"), true, true);
    steps(QStringLiteral("then first frame painted"), between("application", "frame"), true, false);
    steps(QStringLiteral("keyring read (from its start)"), between(readStart, readEnd), false, true);
    steps(QStringLiteral("login page built (pushed to shown)"), between("opening:_login", "shown:_login"), false,
          false);
    steps(
        QStringLiteral("from the first frame to the login screen painted"),
        [](const Start &start) { return start.painted - start.at("frame"); }, false, false);
    return 0;
}
