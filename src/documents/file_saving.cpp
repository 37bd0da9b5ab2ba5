#include "documents/file_saving.h"

#include "backend/errors.h"
#include "platform/disk_flush.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <exception>

namespace {

[[noreturn]] void failWriting(const QString &path, const QString &reason)
{
    throw FileError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(path, reason), path);
}

// Writes `bytes` to a new file with a short name of its own in the folder of `target` (so that the
// longest target name still fits) and gives that file's path, flushed to disk when `flush` says so.
// Nothing is left behind on a failure.
QString writeBeside(const QString &target, const QByteArray &bytes, bool flush)
{
    const QString folder = QFileInfo(target).absolutePath();
    for (;;) {
        const QString name = QStringLiteral(".tallyvane-%1.part")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue; // another file took that name
            failWriting(target, file.errorString());
        }
        std::optional<QString> failure;
        if (file.write(bytes) != bytes.size())
            failure = file.errorString();
        else if (flush)
            failure = DiskFlush::flushFile(file);
        else if (!file.flush())
            failure = file.errorString();
        if (failure) {
            file.remove();
            failWriting(target, *failure);
        }
        file.close();
        return file.fileName();
    }
}

// Flushes to disk everything written to the file system that holds `folder`: one flush for a whole
// bulk save rather than one per file.
void flushFileSystemOf(const QString &folder)
{
    if (const std::optional<QString> failure = DiskFlush::flushFileSystemOf(folder))
        failWriting(folder, *failure);
}

} // namespace

void writeFileReplacing(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&file, &path] { failWriting(path, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit())
        fail();
}

void writeFilesReplacing(const QList<FileToWrite> &files)
{
    const bool flushEach = DiskFlush::mode() == DiskFlush::Mode::EachFile;
    QStringList written;
    std::exception_ptr failure;
    try {
        for (const FileToWrite &file : files)
            written.append(writeBeside(file.path, file.bytes, flushEach));
    } catch (const FileError &) {
        failure = std::current_exception(); // the files before the failing one are still saved
    }

    if (!flushEach) {
        QStringList folders;
        for (qsizetype i = 0; i < written.size(); ++i) {
            const QString folder = QFileInfo(files.at(i).path).absolutePath();
            if (!folders.contains(folder))
                folders.append(folder);
        }
        try {
            for (const QString &folder : std::as_const(folders))
                flushFileSystemOf(folder);
        } catch (const FileError &) {
            for (const QString &temporary : std::as_const(written))
                QFile::remove(temporary);
            throw;
        }
    }

    for (qsizetype i = 0; i < written.size(); ++i) {
        if (const std::optional<QString> reason = DiskFlush::replaceFile(written.at(i), files.at(i).path)) {
            for (qsizetype j = i; j < written.size(); ++j)
                QFile::remove(written.at(j));
            failWriting(files.at(i).path, *reason);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> saveThroughDialog(QByteArray bytes, QString suggestedName, FileTypeFilter typeGroup)
{
    const std::optional<QString> path = co_await FileDialogs::instance().saveFile(suggestedName, typeGroup);
    if (path)
        writeFileReplacing(*path, bytes);
    co_return path;
}
