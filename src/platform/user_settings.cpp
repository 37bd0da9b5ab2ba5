/*
 * Creates a fresh QSettings on each call, in the platform's native format and user scope, under
 * fixed organisation and application names.
 */
#include "platform/user_settings.h"

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tallyvane"),
                     QStringLiteral("Tallyvane"));
}
