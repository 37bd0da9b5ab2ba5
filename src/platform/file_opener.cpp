/*
 * Holds the process-wide FileOpener in a function-local static. instance() fills it lazily with
 * the desktop opener, which hands the path to QDesktopServices as a local-file URL.
 */
#include "platform/file_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopFileOpener : public FileOpener
{
public:
    bool openFile(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

std::unique_ptr<FileOpener> &current()
{
    static std::unique_ptr<FileOpener> opener;
    return opener;
}

} // namespace

FileOpener &FileOpener::instance()
{
    // This also runs after setInstance(nullptr), which is how the desktop opener comes back.
    if (!current())
        current() = std::make_unique<DesktopFileOpener>();
    return *current();
}

void FileOpener::setInstance(std::unique_ptr<FileOpener> opener)
{
    current() = std::move(opener);
}
