/*
 * A Transfer is destroyed through deleteLater on its own thread. Cancellation and progress are
 * kept in atomics that any thread may set, and progress reaches listeners through one queued
 * delivery at a time.
 */
#include "backend/transfer.h"

std::shared_ptr<Transfer> Transfer::create()
{
    return std::shared_ptr<Transfer>(new Transfer, [](Transfer *transfer) { transfer->deleteLater(); });
}

void Transfer::cancel()
{
    // The exchange lets only the first of several cancels emit.
    if (!_cancelled.exchange(true))
        Q_EMIT cancelRequested();
}

void Transfer::report(qint64 done, qint64 total)
{
    _done = done;
    _total = total;
    if (total > 0 && done >= total)
        _complete = true;
    // While a delivery is queued, later reports only overwrite the atomics, so it emits the newest
    // values.
    if (!_deliveryPending.exchange(true))
        QMetaObject::invokeMethod(this, &Transfer::_deliver, Qt::QueuedConnection);
}

void Transfer::_deliver()
{
    // This is cleared before emitting, so a report made during emission queues a fresh delivery.
    _deliveryPending = false;
    Q_EMIT progressed(_done, _total);
}
