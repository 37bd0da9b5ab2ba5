#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>

// Small helpers shared by the benchmarks: process memory, CPU time, and the lines that bench/run
// gathers into its table.
namespace BenchSupport {

// Resident memory now and at its highest so far, in bytes.
qint64 residentBytes();
qint64 peakResidentBytes();

// Time this thread has run: other processes on a busy machine do not count.
double threadCpuSeconds();
// Time every thread of this process has run.
double processCpuSeconds();

// One row of the summary table: "FIGURE|target|what|value|goal|verdict" on standard output. An empty
// goal leaves the verdict empty (a figure given for information); otherwise `met` decides it.
void figure(const QString &target, const QString &what, const QString &value, const QString &goal = {},
            bool met = true);

// Bytes made by `make` in a child process: whatever building them costs stays out of this process's
// memory figures. Call before any thread starts (before the application object).
QByteArray fromChildProcess(const std::function<QByteArray()> &make);

// The longest time this thread's event loop went without coming back to its timers while the probe
// ran: a precise 1 ms timer notes the widest gap between two of its firings. Anything the loop runs
// (paint, decode hand-off, upload progress) shows up as a gap; the timer's own period is taken off.
class StallProbe
{
public:
    StallProbe();
    void start();
    // The longest stall since start(), in seconds.
    double longest() const { return _longest; }
    // The most CPU time this thread spent within one stall, in seconds: the part of a stall that is the
    // thread's own work, not time it waited for a core on a busy machine.
    double longestBusy() const { return _longestBusy; }

private:
    QTimer _timer;
    QElapsedTimer _sinceLast;
    double _cpuAtLast = 0;
    double _longest = 0;
    double _longestBusy = 0;
};

QString megabytes(qint64 bytes);
QString milliseconds(double seconds);
QString ratio(double value);

} // namespace BenchSupport
