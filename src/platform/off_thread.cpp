#include "platform/off_thread.h"

namespace OffThread {

void rethrowWorkerException(const QUnhandledException &wrapped)
{
    if (wrapped.exception())
        std::rethrow_exception(wrapped.exception());
    throw wrapped;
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
