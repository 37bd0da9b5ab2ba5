/*
 * Derives a picked file's name, debug text and hash from its url alone.
 */
#include "backend/zfile.h"

#include <QUrl>

QString Zfile::name() const
{
    const QString path = QUrl(url).path(QUrl::FullyEncoded);
    // With no slash, lastIndexOf gives -1 and the whole path is kept.
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(u'/') + 1).toUtf8());
}

QString Zfile::toString() const
{
    return QStringLiteral("File(url: %1)").arg(url);
}

size_t qHash(const Zfile &file, size_t seed) noexcept
{
    return qHash(QStringLiteral("url#") + file.url, seed);
}
