#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QException>
#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <type_traits>

// Long computations (decoding a large reply, building documents, writing hundreds of files) run on the
// application's thread pool (QtConcurrent) while the event loop keeps drawing; these await them, and the
// awaiting coroutine resumes on its own thread. What the work threw reaches the awaiting code as
// itself, not wrapped in QUnhandledException, so callers tell errors apart as they would on their own
// thread.
//
// Start the work into a named QFuture, then await it: g++ 12 mishandles lambdas and other temporaries
// that live across a co_await, and init-captures named after a coroutine's locals.
namespace OffThread {

// Throws the exception a worker threw, as the worker threw it.
[[noreturn]] void rethrowWorkerException(const QUnhandledException &wrapped);

// Threads for work that spends its time waiting for something else, such as decoding a reply while it
// downloads. Apart from the application's pool, whose threads are for computing: a stalled backend
// never holds up the documents.
QThreadPool &waitingPool();

// Waits for `future` to finish; throws what its work threw.
QCoro::Task<void> finished(QFuture<void> future);

// The result of `future`, moved out of it once it has finished.
template<class T>
QCoro::Task<T> result(QFuture<T> future)
{
    const QFuture<void> work(future);
    co_await finished(work);
    if constexpr (!std::is_void_v<T>)
        co_return future.takeResult();
}

// Every result of `future` in order, once it has finished.
template<class T>
QCoro::Task<QList<T>> results(QFuture<T> future)
{
    const QFuture<void> work(future);
    co_await finished(work);
    co_return future.results();
}

// Drops `value` on the thread pool: letting go of the last hold on a long list frees every one of its
// records, which is the pool's work, not the window's.
template<class T>
void release(T value)
{
    QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { held = T(); });
}

} // namespace OffThread
