#include "platform/assets.h"

namespace Assets {

QPixmap pixmap(const QString &assetPath)
{
    return QPixmap(QStringLiteral(":/") + assetPath);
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
