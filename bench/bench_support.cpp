/*
 * Measures this process for the benchmarks and prints their results: resident memory read from
 * /proc and getrusage, thread and process CPU time from clock_gettime, and one pipe-separated
 * FIGURE line per result, flushed at once. fromChildProcess forks, lets the child build a byte
 * array and send it back over a pipe as a size followed by the bytes, so the parent holds only the
 * result. StallProbe keeps a 1 ms precise timer whose handler records the widest wall gap and the
 * most thread CPU between two firings; start() resets both and must run before the loop being
 * watched.
 */
#include "bench_support.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchSupport {

qint64 residentBytes()
{
    // The second field of statm is the resident set, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The count is taken as pages of 4096 bytes; a statm without a second field gives -1, like a
    // failed open.
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss only rises over the process's life, so subtracting an earlier residentBytes()
    // gives growth up to the highest point reached.
    return qint64(usage.ru_maxrss) * 1024; // KiB on Linux
}

double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

void figure(const QString &target, const QString &what, const QString &value, const QString &goal, bool met)
{
    // An empty goal gives an empty verdict whatever `met` says; otherwise the verdict is "met" or
    // "MISSED".
    const QString verdict = goal.isEmpty() ? QString() : met ? QStringLiteral("met") : QStringLiteral("MISSED");
    std::printf("FIGURE|%s|%s|%s|%s|%s\n", qPrintable(target), qPrintable(what), qPrintable(value), qPrintable(goal),
                qPrintable(verdict));
    // Flushed per line so the rows reach a reading pipe even if the process later dies.
    std::fflush(stdout);
}

namespace {

bool writeAll(int fd, const char *data, qint64 size)
{
    // A single write or read may move fewer bytes than asked, so both loop until all are moved;
    // zero or an error ends them with false.
    while (size > 0) {
        const ssize_t written = write(fd, data, size_t(size));
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool readAll(int fd, char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t got = read(fd, data, size_t(size));
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

} // namespace

QByteArray fromChildProcess(const std::function<QByteArray()> &make)
{
    int ends[2];
    if (pipe(ends) != 0)
        qFatal("pipe failed");
    const pid_t child = fork();
    // Only the child runs make(), so whatever building the bytes costs leaves with the child's
    // memory.
    if (child == 0) {
        close(ends[0]);
        const QByteArray bytes = make();
        const qint64 size = bytes.size();
        const bool sent = writeAll(ends[1], reinterpret_cast<const char *>(&size), sizeof size)
                          && writeAll(ends[1], bytes.constData(), size);
        // _exit skips the child's exit handlers and static destructors, which belong to the
        // parent's copy of the program.
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    qint64 size = 0;
    QByteArray bytes;
    // The size first, so the bytes land in one allocation of exactly their size.
    if (readAll(ends[0], reinterpret_cast<char *>(&size), sizeof size)) {
        bytes.resize(size);
        if (!readAll(ends[0], bytes.data(), size))
            qFatal("the child process sent too few bytes");
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("the child process failed");
    return bytes;
}

StallProbe::StallProbe()
{
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(1);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        // The timer's own 1 ms period is taken off: firings 12 ms apart record an 11 ms stall, and
        // on-time firings record about zero.
        const double gap = double(_sinceLast.nsecsElapsed()) / 1e9 - 0.001;
        const double cpu = threadCpuSeconds();
        _longest = std::max(_longest, gap);
        // CPU this thread spent between the same two firings, so a long gap with little CPU is
        // waiting for a core.
        _longestBusy = std::max(_longestBusy, cpu - _cpuAtLast);
        _sinceLast.start();
        _cpuAtLast = cpu;
    });
}

void StallProbe::start()
{
    _longest = 0;
    _longestBusy = 0;
    _sinceLast.start();
    _cpuAtLast = threadCpuSeconds();
    _timer.start();
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

QString milliseconds(double seconds)
{
    // Under 0.1 s one decimal is kept, so 0.0234 gives "23.4 ms" and 0.25 gives "250 ms".
    return QString::number(seconds * 1000, 'f', seconds < 0.1 ? 1 : 0) + QStringLiteral(" ms");
}

QString ratio(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("x");
}

} // namespace BenchSupport
