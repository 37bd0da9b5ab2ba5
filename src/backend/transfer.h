#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <stdexcept>

// A request the user follows and may stop: a long upload, or a list that is still arriving. It tells how
// much of the body has gone out (an upload) or come in (a download), and stops the request at once when
// asked; the stopped request then raises TransferCancelled.
//
// The request holds a share of it, so that it outlives the screen that follows it; it lives on the
// thread that made it (the window's), and is deleted there whichever share goes last.
class Transfer : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<Transfer> create();

    // Stops the request (or stops it as soon as it starts). Any thread.
    void cancel();
    bool isCancelled() const { return _cancelled; }
    // The whole body has gone out (an upload) or come in (a download), as far as reported; it stays so.
    // Any thread.
    bool isComplete() const { return _complete; }
    // How far the request has come; any thread. Reports that come faster than the window takes them are
    // merged: it hears of the latest only.
    void report(qint64 done, qint64 total);

Q_SIGNALS:
    // `total` is -1 while the length is not known. Emitted on the Transfer's own thread.
    void progressed(qint64 done, qint64 total);
    // For the request: stop now.
    void cancelRequested();

private:
    Transfer() = default;

    void _deliver();

    std::atomic_bool _cancelled = false;
    std::atomic<qint64> _done = 0;
    std::atomic<qint64> _total = -1;
    std::atomic_bool _deliveryPending = false;
    std::atomic_bool _complete = false;
};

// An upload stopped after its whole body went out: the backend may still register it, so its outcome is
// unknown; it was not cancelled.
class ReplyNotAwaited : public std::runtime_error
{
public:
    ReplyNotAwaited() : std::runtime_error("reply no longer awaited") { }
};
