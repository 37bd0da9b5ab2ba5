#pragma once

#include <QString>

class QWidget;

// Whether TALLYVANE_SCREENSHOT_DIR asks for pictures: a test may let an animation run for them.
bool screenshotsWanted();
// Saves a picture of `widget` as <dir>/<name>.png when TALLYVANE_SCREENSHOT_DIR is set, so a developer
// can look at a screen as a test leaves it. Does nothing otherwise.
void saveScreenshot(QWidget *widget, const QString &name);
