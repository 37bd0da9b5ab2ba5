#pragma once

#include <QSettings>

// The user's own settings file (~/.config/Tallyvane/Tallyvane.conf): remembered folders, the window's place,
// how the invoice list is shown. Named here rather than through the application's organisation name, which
// would also move every other per-application folder. Never anything secret.
QSettings userSettings();
