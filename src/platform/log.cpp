/*
 * Defines the categories that log.h declares. Only startup gets a threshold, QtWarningMsg, so its
 * info messages stay off unless enabled.
 */
#include "platform/log.h"

Q_LOGGING_CATEGORY(logTest, "test")
Q_LOGGING_CATEGORY(logData, "data")
Q_LOGGING_CATEGORY(logPath, "path")
Q_LOGGING_CATEGORY(logError, "Error")
Q_LOGGING_CATEGORY(logStartUp, "startup", QtWarningMsg)
