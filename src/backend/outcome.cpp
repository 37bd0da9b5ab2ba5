/*
 * Runs a task through capture so that no exception escapes, logs any failure under its label, and
 * gives whether the task succeeded.
 */
#include "backend/outcome.h"

#include "platform/log.h"

QCoro::Task<bool> succeedsOrLogs(QString what, QCoro::Task<void> task)
{
    const Outcome<Done> outcome = co_await capture(std::move(task));
    if (!outcome.ok())
        qCWarning(logError).noquote() << what + QStringLiteral(":") << outcome.errorText();
    co_return outcome.ok();
}
