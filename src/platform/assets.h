#pragma once

#include <QFuture>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Packaged images, addressed by their asset path ("assets/logo.png").
namespace Assets {

// Starts decoding `assetPaths` on the thread pool; the first pixmap() of each then takes the decoded
// image instead of decoding it on the UI thread. Call from the UI thread, not before the application's
// constructor has set its library paths (its startup functions run just after). The future finishes when
// all of them are decoded.
QFuture<void> preload(const QStringList &assetPaths);

QPixmap pixmap(const QString &assetPath);
// Scaled to `width` logical pixels, aspect ratio kept, sharp on high-density screens.
QPixmap scaledToWidth(const QString &assetPath, int width, qreal devicePixelRatio = 2.0);
QPixmap scaledToFit(const QString &assetPath, QSize box, qreal devicePixelRatio = 2.0);

} // namespace Assets
