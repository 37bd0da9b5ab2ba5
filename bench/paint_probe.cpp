// Linked into a GUI program to time its start-up. It writes one line per step on standard output,
// "mark <step> <CLOCK_MONOTONIC nanoseconds> <process CPU nanoseconds>"; whoever started the program
// subtracts its own start time from the first (the second is the program's own work, which other
// processes on a busy machine do not inflate):
//   loaded       the program's own static initialisers run: every shared library is loaded and relocated
//   application  the QApplication exists (platform plugin loaded)
//   frame        the first widget painted: the first frame on screen
//   <entry>      every entry of the "startup" and "navigation" log categories (the keyring read, the page
//                opened, the page shown), which the probe switches on
// When the widget whose object name is the compile definition PAINT_PROBE_TARGET has painted for the first
// time, it writes "painted <nanoseconds> <resident bytes> <process CPU nanoseconds>" and the program ends.

#include "bench_support.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <cstdio>
#include <ctime>

namespace {

long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void mark(const QByteArray &step)
{
    std::printf("mark %s %lld %lld\n", step.constData(), nanoseconds(CLOCK_MONOTONIC),
                nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stdout);
}

// Runs with the program's static initialisers, after those of every shared library.
const bool loaded = (mark("loaded"), true);

QtMessageHandler otherEntries = nullptr;

void noteLogEntry(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray category(context.category ? context.category : "");
    if (category == "startup" || category == "navigation")
        mark(QString(message).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8());
    else if (otherEntries)
        otherEntries(type, context, message);
}

class PaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || _seenTarget)
            return false;
        if (!_seenFrame) {
            _seenFrame = true;
            mark("frame");
        }
        if (watched->objectName() == QLatin1String(PAINT_PROBE_TARGET)) {
            _seenTarget = true;
            // Reported after this event: the widget's children paint within the same frame.
            QMetaObject::invokeMethod(this, &PaintProbe::_report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void _report()
    {
        std::printf("painted %lld %lld %lld\n", nanoseconds(CLOCK_MONOTONIC),
                    static_cast<long long>(BenchSupport::residentBytes()), nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool _seenFrame = false;
    bool _seenTarget = false;
};

void installPaintProbe()
{
    Q_UNUSED(loaded);
    mark("application");
    QLoggingCategory::setFilterRules(QStringLiteral("startup.info=true\nnavigation.info=true"));
    otherEntries = qInstallMessageHandler(noteLogEntry);
    qApp->installEventFilter(new PaintProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintProbe)
