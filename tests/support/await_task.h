#pragma once

#include "backend/outcome.h"

#include <QCoroTask>

// Runs a task to completion in a test and gives its Outcome: its value or the exception it raised.
// (QCoro::waitFor never returns when a task throws, so the task is awaited through capture.)
template<class T>
auto awaitTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}
