// Linked into a GUI program to time its start-up. When the widget whose object name is the compile
// definition PAINT_PROBE_TARGET has painted for the first time, the program writes one line,
// "painted <resident bytes>", on standard output and ends. Whoever started it times the line.

#include "bench_support.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>

namespace {

class PaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_seen && event->type() == QEvent::Paint && watched->objectName() == QLatin1String(PAINT_PROBE_TARGET)) {
            _seen = true;
            // Reported after this event: the widget's children paint within the same frame.
            QMetaObject::invokeMethod(this, &PaintProbe::_report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void _report()
    {
        std::printf("painted %lld\n", static_cast<long long>(BenchSupport::residentBytes()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool _seen = false;
};

void installPaintProbe()
{
    qApp->installEventFilter(new PaintProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintProbe)
