/*
 * Formats a chosen path for display: the last component of the path, and its on-disk size rounded
 * down to whole kilobytes before the unit is chosen.
 */
#include "components/pickers/file_picker_utils.h"

#include <QFileInfo>

QString FilePickerUtils::getFileName(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(separator + 1);
}

std::optional<QString> FilePickerUtils::getFileSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // Integer division truncates, so 1535 bytes give "1 ko".
    const qint64 kilobytes = info.size() / 1024;
    if (kilobytes >= 1000)
        return QString::number(double(kilobytes) / 1024, 'f', 2) + QStringLiteral(" Mo");
    return QString::number(kilobytes) + QStringLiteral(" ko");
}
