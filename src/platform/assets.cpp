#include "platform/assets.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

namespace Assets {

QPixmap pixmap(const QString &assetPath)
{
    QPixmap result;
    if (QPixmapCache::find(assetPath, &result))
        return result;
    // Read in the format its name gives, never guessed: guessing loads every image-format plugin on
    // the system to ask each whether it knows the format, which costs the start-up screen more than
    // decoding its logo.
    QImageReader reader(QStringLiteral(":/") + assetPath, QFileInfo(assetPath).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    result = QPixmap::fromImageReader(&reader);
    QPixmapCache::insert(assetPath, result);
    return result;
}

QPixmap scaledToWidth(const QString &assetPath, int width, qreal devicePixelRatio)
{
    QPixmap scaled = pixmap(assetPath).scaledToWidth(qRound(width * devicePixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QPixmap scaledToFit(const QString &assetPath, QSize box, qreal devicePixelRatio)
{
    QPixmap scaled = pixmap(assetPath).scaled(box * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

} // namespace Assets
