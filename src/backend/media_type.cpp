/*
 * Maps a path's extension, compared without regard to case, to the content type sent for an
 * uploaded workbook part.
 */
#include "backend/media_type.h"

std::optional<QByteArray> getMediaType(const QString &path)
{
    // The extension follows the last dot, so "Q1.backup.XLSX" gives "xlsx". A path with no dot
    // gets no type.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString extension = path.mid(dot + 1).toLower();
    if (extension == QLatin1String("xlsx"))
        return QByteArrayLiteral("application/xlsx");
    if (extension == QLatin1String("xlsm"))
        return QByteArrayLiteral("application/xlms");
    if (extension == QLatin1String("xlsb"))
        return QByteArrayLiteral("application/xlsb");
    return std::nullopt;
}
