#include "platform/off_thread.h"

namespace OffThread {

void rethrowWorkerException(const QUnhandledException &wrapped)
{
    if (wrapped.exception())
        std::rethrow_exception(wrapped.exception());
    throw wrapped;
}

QThreadPool &waitingPool()
{
    // Enough for every request Qt sends to one host at a time (six), plus a few queued behind them.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(8);
        return created;
    }();
    return *pool;
}

QCoro::Task<void> finished(QFuture<void> future)
{
    try {
        co_await future;
    } catch (const QUnhandledException &wrapped) {
        rethrowWorkerException(wrapped);
    }
}

} // namespace OffThread
