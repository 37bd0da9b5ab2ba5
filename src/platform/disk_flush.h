#pragma once

#include <QString>
#include <optional>

class QFile;

// How written files reach the disk, and replacing one file by another, over the operating system.
// Every call gives the system's reason on a failure and nothing on success.
namespace DiskFlush {

enum class Mode {
    // Each file is flushed on its own before it is closed (fsync, FlushFileBuffers): works everywhere.
    EachFile,
    // One flush of the whole file system once every file is written (Linux's syncfs): one wait for a
    // bulk save instead of one per file.
    WholeFileSystem,
};

// The mode bulk saves use: WholeFileSystem where the system has it, EachFile elsewhere.
Mode mode();
// Makes bulk saves use `mode` (the portable path can then be tried on Linux); nothing restores the
// system's own.
void setModeForTesting(std::optional<Mode> mode);

// Flushes what was written to the open `file` down to the disk.
std::optional<QString> flushFile(QFile &file);
// Flushes everything written to the file system that holds `folder` (WholeFileSystem only).
std::optional<QString> flushFileSystemOf(const QString &folder);
// Renames `from` over `to`, replacing any file there in one step.
std::optional<QString> replaceFile(const QString &from, const QString &to);

} // namespace DiskFlush
