#include "platform/file_dialogs.h"

#include "platform/native_file_dialogs.h"

namespace {

std::unique_ptr<FileDialogs> &current()
{
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

QString FileTypeFilter::toNameFilter() const
{
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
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
