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

// One file of a bulk save: where it goes and what it holds.
struct FileToWrite
{
    QString path;
    QByteArray bytes;
};

// Writes many files the same way, in order, flushed to disk the way DiskFlush::mode() says: one flush
// for all of them where the system allows, else each file on its own. Each goes to a temporary file
// beside its target; once every one is written and flushed, each is
// renamed over its target. On a failure the files before the failing one are saved, no part of it or of
// the later ones is left anywhere, and FileError names the failing path.
void writeFilesReplacing(const QList<FileToWrite> &files);

// Asks where to save with the save dialog (suggested name, one type group) and writes the bytes to the
// path exactly as chosen. Nothing when the user cancels; write errors are thrown.
QCoro::Task<std::optional<QString>> saveThroughDialog(QByteArray bytes, QString suggestedName,
                                                      FileTypeFilter typeGroup);
