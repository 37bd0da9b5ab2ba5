#include "platform/assets.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QPixmapCache>
#include <QtConcurrent>
#include <cmath>

namespace Assets {

namespace {

// Decoded in the pixel format pixmaps draw with, so that turning the image into a pixmap on the UI
// thread takes its pixels over instead of converting them.
QImage decode(const QString &assetPath)
{
    // Read in the format its name gives, never guessed: guessing loads every image-format plugin on
    // the system to ask each whether it knows the format, which costs the start-up screen more than
    // decoding its logo.
    QImageReader reader(QStringLiteral(":/") + assetPath, QFileInfo(assetPath).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// An image that preload() decodes: result `index` of `decoding`.
struct Preloaded
{
    QFuture<QImage> decoding;
    int index = 0;
};

// Preloaded images not yet taken; only the UI thread touches it.
QHash<QString, Preloaded> &preloading()
{
    static QHash<QString, Preloaded> images;
    return images;
}

} // namespace

QFuture<void> preload(const QStringList &assetPaths)
{
    // One after the other on one worker, which leaves the pool's other threads to other work.
    const QFuture<QImage> decoding = QtConcurrent::run(
        [](QPromise<QImage> &promise, const QStringList &paths) {
            for (const QString &path : paths)
                promise.addResult(decode(path));
        },
        assetPaths);
    for (int i = 0; i < assetPaths.size(); ++i)
        preloading().insert(assetPaths.at(i), {decoding, i});
    return QFuture<void>(decoding);
}

QPixmap pixmap(const QString &assetPath)
{
    QPixmap result;
    if (QPixmapCache::find(assetPath, &result))
        return result;
    // A preloaded image is usually decoded by the time its screen asks; otherwise this waits for the
    // worker, which has had a head start.
    const Preloaded preloaded = preloading().take(assetPath);
    result = QPixmap::fromImage(preloaded.decoding.isValid() ? preloaded.decoding.resultAt(preloaded.index)
                                                             : decode(assetPath));
    QPixmapCache::insert(assetPath, result);
    return result;
}

QPixmap scaledToWidth(const QString &assetPath, int width, qreal devicePixelRatio)
{
    QPixmap image = pixmap(assetPath);
    // An image within a few pixels of the wanted width is shown as it is, at a ratio that gives it that
    // width: resampling it would cost the start-up screen milliseconds for no visible change.
    if (std::abs(image.width() - width * devicePixelRatio) <= devicePixelRatio * 4) {
        // The cached copy itself takes the ratio, out of the cache meanwhile: a second holder would make
        // the change copy every pixel. Callers that scale the image set their own ratio.
        QPixmapCache::remove(assetPath);
        image.setDevicePixelRatio(qreal(image.width()) / width);
        QPixmapCache::insert(assetPath, image);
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
