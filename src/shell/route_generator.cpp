/*
 * Maps an outer route name to a new top-level page. Only the main page takes an argument. Its
 * optional text becomes the main page's first inner route, and home is used when none is given.
 */
#include "shell/route_generator.h"

#include "navigation/route_names.h"
#include "screens/login_page.h"
#include "shell/launch_error_page.h"
#include "shell/main_page.h"
#include "shell/splash_screen_page.h"

#include <stdexcept>

QWidget *RouteGenerator::generate(const QString &name, const QVariant &arguments)
{
    if (name == RouteNames::splashScreen)
        return new SplashScreenPage;
    if (name == RouteNames::login)
        return new LoginPage;
    if (name == RouteNames::launchError)
        return new LaunchErrorPage;
    if (name == RouteNames::mainPage) {
        // Optional text: the main page's first inner route.
        if (arguments.isValid() && arguments.metaType() != QMetaType::fromType<QString>())
            throw std::invalid_argument("La route \"/\" attend un nom de route en texte");
        // An invalid QVariant means no argument was passed, so the main page opens on home.
        return new MainPage(arguments.isValid() ? arguments.toString() : RouteNames::home);
    }
    // Unknown names give nullptr, as in the inner table.
    return nullptr;
}
