#include "platform/app_icon.h"

#include "platform/assets.h"

#include <QDir>

QIcon applicationIcon()
{
    QIcon icon;
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString &file : files)
        icon.addPixmap(Assets::pixmap(QStringLiteral("icons/") + file));
    return icon;
}
