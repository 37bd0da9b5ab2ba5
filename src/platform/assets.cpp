#include "platform/assets.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <cmath>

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
    QPixmap image = pixmap(assetPath);
    // An image within a few pixels of the wanted width is shown as it is, at a ratio that gives it that
    // width: resampling it would cost the start-up screen milliseconds for no visible change.
    if (std::abs(image.width() - width * devicePixelRatio) <= devicePixelRatio * 4) {
        image.setDevicePixelRatio(qreal(image.width()) / width);
        return image;
    }
    QPixmap scaled = image.scaledToWidth(qRound(width * devicePixelRatio), Qt::SmoothTransformation);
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
