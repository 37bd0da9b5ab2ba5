/*
 * Builds the application icon from every PNG in the :/icons resource folder, loading each through
 * Assets so a preloaded decode is reused.
 */
#include "platform/app_icon.h"

#include "platform/assets.h"

#include <QDir>

QIcon applicationIcon()
{
    QIcon icon;
    for (const QString &asset : applicationIconAssets())
        icon.addPixmap(Assets::pixmap(asset));
    return icon;
}

QStringList applicationIconAssets()
{
    QStringList assets = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (QString &file : assets)
        file.prepend(QStringLiteral("icons/"));
    return assets;
}
