#pragma once

#include "backend/outcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <exception>
#include <optional>
#include <type_traits>

namespace OnWorkerDetail {

// One run of `work` on the pool: its result or the exception it threw, as an Outcome the future carries.
template<class Work, class Result>
class Job final : public QRunnable
{
public:
    explicit Job(Work work) : _work(std::move(work)) { _promise.start(); }

    QFuture<Outcome<Result>> future() { return _promise.future(); }

    void run() override
    {
        Outcome<Result> outcome;
        try {
            outcome.value = (*_work)();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        // What the work owned (a reply's bytes) goes now, before the caller resumes with the result.
        _work.reset();
        _promise.addResult(std::move(outcome));
        _promise.finish();
    }

private:
    std::optional<Work> _work;
    QPromise<Outcome<Result>> _promise;
};

} // namespace OnWorkerDetail

// Runs `work` on the shared thread pool, so that the calling thread's event loop keeps running, and
// resumes the awaiting coroutine on its own thread with the result. Whatever `work` throws reaches the
// awaiting coroutine as the same exception, its type included: callers tell decode errors from network
// failures by type. `work` runs on another thread: it owns what it reads (move the data in) and touches
// no QObject.
template<class Work>
QCoro::Task<std::invoke_result_t<Work &>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work &>;
    auto *job = new OnWorkerDetail::Job<Work, Result>(std::move(work));
    const QFuture<Outcome<Result>> running = job->future();
    QThreadPool::globalInstance()->start(job); // the pool deletes the job once it has run
    Outcome<Result> outcome = co_await running;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
