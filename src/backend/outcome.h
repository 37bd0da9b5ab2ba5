#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

// The one way code awaits an operation that may fail and then decides what to show: capture() turns the
// operation's exception into a value, so the caller branches on an Outcome instead of writing its own
// try/catch, and no failure escapes a coroutine that nobody awaits (a discarded task loses it silently).

// The failure `error` holds as an E, or nothing when it holds another kind (or none).
template<class E>
std::optional<E> exceptionAs(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

// The failure's own message, for the log; empty when there is none.
inline QString exceptionText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// What an awaited operation gave: its value, or the exception it raised.
template<class T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error; }

    template<class E>
    std::optional<E> errorAs() const
    {
        return exceptionAs<E>(error);
    }

    QString errorText() const { return exceptionText(error); }
};

// The value of an operation that gives none.
struct Done
{ };

// Awaits `task` to its end; never throws.
template<class T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

inline QCoro::Task<Outcome<Done>> capture(QCoro::Task<void> task)
{
    Outcome<Done> outcome;
    try {
        co_await std::move(task);
        outcome.value = Done{};
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Awaits `task` for a caller that can do nothing about a failure but record it: a failure is logged as
// "<what>: <reason>". Gives whether the task succeeded; never throws. A screen starts an action it does not
// await through this, so a failure nobody else handles is still written down.
QCoro::Task<bool> succeedsOrLogs(QString what, QCoro::Task<void> task);
