#include "components/after_first_frame.h"
#include "components/enter_presses_buttons.h"
#include "platform/app_icon.h"
#include "platform/assets.h"
#include "platform/icons.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/window_geometry.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// The logo is most of what the splash screen's first frame waits for: it decodes on a worker while the
// application loads its platform plugin. Run from within the QApplication constructor, once the paths that
// image readers look in are set, not earlier: setting them is not safe against a reader on another thread.
void preloadSplashLogo()
{
    Assets::preload({QStringLiteral("assets/logo.png")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(preloadSplashLogo)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallyvane"));
    // Lets task bars match the window to its menu entry (the Wayland app id).
    QApplication::setDesktopFileName(QStringLiteral("com.vantelco.tallyvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EnterPressesButtons::install(&app);
    setupLocator();
    MyApp window;
    new WindowGeometry(&window); // owned by the window
    // After the splash screen's first frame, on workers while the start-up waits for the keyring: the
    // fonts, which the splash does not draw with, and the icon at every size, which would hold that frame
    // back longer than the splash's own logo. Task bars pick the icon up when it comes.
    afterFirstFrame(&window, [&window] {
        Icons::preload();
        Assets::preload(applicationIconAssets()).then(&window, [] { QApplication::setWindowIcon(applicationIcon()); });
    });
    window.show();
    return app.exec();
}
