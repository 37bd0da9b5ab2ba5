/*
 * Gives the application one replaceable set of file dialogs and starts each open, save or folder
 * choice in the folder last used for that kind of file. Each public operation asks the matching
 * *In method, starting in RememberedFolders::startFolder. When the user picked something, it
 * remembers the folder of the result; a cancelled dialog leaves the remembered folder as it was.
 * instance() makes native dialogs on first use, and setInstance swaps them.
 */
#include "platform/file_dialogs.h"

#include "platform/native_file_dialogs.h"

#include <QFileInfo>

namespace {

std::unique_ptr<FileDialogs> &current()
{
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

QString FileTypeFilter::toNameFilter() const
{
    // For example, name "Images" with patterns *.png and *.jpg gives "Images (*.png *.jpg)".
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

// The operations below leave `this` alone after their co_await: tests may replace the dialogs meanwhile.

QCoro::Task<QStringList> FileDialogs::openFiles(FileKind kind, QStringList extensions)
{
    const QStringList paths = co_await openFilesIn(RememberedFolders::startFolder(kind), extensions);
    if (!paths.isEmpty())
        RememberedFolders::remember(kind, QFileInfo(paths.first()).absolutePath());
    co_return paths;
}

QCoro::Task<std::optional<QString>> FileDialogs::openFile(FileKind kind, QString title, FileTypeFilter filter)
{
    const std::optional<QString> path = co_await openFileIn(RememberedFolders::startFolder(kind), title, filter);
    if (path)
        RememberedFolders::remember(kind, QFileInfo(*path).absolutePath());
    co_return path;
}

QCoro::Task<std::optional<QString>> FileDialogs::saveFile(FileKind kind, QString suggestedName,
                                                          FileTypeFilter typeGroup)
{
    const std::optional<QString> path =
        co_await saveFileIn(RememberedFolders::startFolder(kind), suggestedName, typeGroup);
    if (path)
        RememberedFolders::remember(kind, QFileInfo(*path).absolutePath());
    co_return path;
}

QCoro::Task<std::optional<QString>> FileDialogs::chooseFolder(FileKind kind)
{
    // A chosen folder is remembered as it is, not its parent.
    const std::optional<QString> folder = co_await chooseFolderIn(RememberedFolders::startFolder(kind));
    if (folder)
        RememberedFolders::remember(kind, *folder);
    co_return folder;
}

FileDialogs &FileDialogs::instance()
{
    if (!current())
        current() = std::make_unique<NativeFileDialogs>();
    return *current();
}

void FileDialogs::setInstance(std::unique_ptr<FileDialogs> dialogs)
{
    current() = std::move(dialogs);
}
