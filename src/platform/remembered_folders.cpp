#include "platform/remembered_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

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
    }
    Q_UNREACHABLE();
}

// The user's own settings file (~/.config/Tallyvane/Tallyvane.conf), named here rather than through the
// application's organisation name, which would also move every other per-application folder.
std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tallyvane"),
                                       QStringLiteral("Tallyvane"));
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString RememberedFolders::startFolder(FileKind kind)
{
    const QString remembered = settings()->value(keyOf(kind)).toString();
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : documentsFolder();
}

void RememberedFolders::remember(FileKind kind, const QString &folder)
{
    if (folder.isEmpty())
        return;
    settings()->setValue(keyOf(kind), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}
