/*
 * Writes PNG pictures of widgets into the folder that TALLYVANE_SCREENSHOT_DIR names, creating the
 * folder first; an unset or empty variable turns both functions off.
 */
#include "support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

bool screenshotsWanted()
{
    return !qEnvironmentVariable("TALLYVANE_SCREENSHOT_DIR").isEmpty();
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    if (!screenshotsWanted() || !widget)
        return;
    const QString dir = qEnvironmentVariable("TALLYVANE_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    widget->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}
