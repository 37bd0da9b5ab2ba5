/*
 * Maps each FileKind to its own key in the user settings. It stores a cleaned absolute folder path
 * there, and reads it back only while it still names an existing directory. Otherwise it falls
 * back to Documents, or to the home folder.
 */
#include "platform/remembered_folders.h"

#include "platform/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString keyOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Invoices:
        return QStringLiteral("folders/invoices");
    case FileKind::Spreadsheets:
        return QStringLiteral("folders/spreadsheets");
    case FileKind::Workbooks:
        return QStringLiteral("folders/workbooks");
    case FileKind::Images:
        return QStringLiteral("folders/images");
    }
    // Every enumerator returns above; this tells the compiler that no other value arrives here.
    Q_UNREACHABLE();
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the platform reports no Documents location, or that folder does not exist, the home
    // folder is used instead.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString RememberedFolders::startFolder(FileKind kind)
{
    const QString remembered = userSettings().value(keyOf(kind)).toString();
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : documentsFolder();
}

void RememberedFolders::remember(FileKind kind, const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Relative paths are resolved against the working directory and "." and ".." segments are
    // removed, so "a/../b" is stored as <cwd>/b.
    userSettings().setValue(keyOf(kind), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}
