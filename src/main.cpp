#include "components/after_first_frame.h"
#include "platform/app_icon.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/window_geometry.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallyvane"));
    // Lets task bars match the window to its menu entry (the Wayland app id).
    QApplication::setDesktopFileName(QStringLiteral("com.vantelco.tallyvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setupLocator();
    MyApp window;
    new WindowGeometry(&window); // owned by the window
    // After the splash screen's first frame: decoding the icon at every size would hold that frame back
    // longer than the splash's own logo. Task bars pick it up when it comes.
    afterFirstFrame(&window, [] { QApplication::setWindowIcon(applicationIcon()); });
    window.show();
    return app.exec();
}
