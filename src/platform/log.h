#pragma once

#include <QLoggingCategory>

// Diagnostic entries, by the short names the team reads in the debug log. Never log a password, a
// token or an Authorization header.
Q_DECLARE_LOGGING_CATEGORY(logTest)  // "test"
Q_DECLARE_LOGGING_CATEGORY(logData)  // "data"
Q_DECLARE_LOGGING_CATEGORY(logPath)  // "path"
Q_DECLARE_LOGGING_CATEGORY(logError) // "Error"
// The steps of start-up, at info level and off unless asked for ("startup.info=true"): the benchmarks time
// them from outside the process.
Q_DECLARE_LOGGING_CATEGORY(logStartUp) // "startup"
