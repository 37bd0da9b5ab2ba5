#pragma once

#include <QString>

class QWidget;

// Saves a picture of `widget` as <dir>/<name>.png when TALLYVANE_SCREENSHOT_DIR is set, so a developer
// can look at a screen as a test leaves it. Does nothing otherwise.
void saveScreenshot(QWidget *widget, const QString &name);
