#pragma once

#include <QPixmap>
#include <QString>

// Packaged images, addressed by their asset path ("assets/logo.png").
namespace Assets {

QPixmap pixmap(const QString &assetPath);
// Scaled to `width` logical pixels, aspect ratio kept, sharp on high-density screens.
QPixmap scaledToWidth(const QString &assetPath, int width, qreal devicePixelRatio = 2.0);
QPixmap scaledToFit(const QString &assetPath, QSize box, qreal devicePixelRatio = 2.0);

} // namespace Assets
