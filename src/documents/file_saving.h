#pragma once

#include "platform/file_dialogs.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// Writes `bytes` to `path`, replacing any file there. The bytes go to a temporary file in the same
// folder, flushed to disk, which is then renamed over the target: a failure leaves the old file as it
// was, never a truncated one. Throws FileError naming the path.
void writeFileReplacing(const QString &path, const QByteArray &bytes);

// Asks where to save with the save dialog (suggested name, one type group) and writes the bytes to the
// path exactly as chosen. Nothing when the user cancels; write errors are thrown.
QCoro::Task<std::optional<QString>> saveThroughDialog(QByteArray bytes, QString suggestedName, FileTypeFilter typeGroup);
