#include "shell/route_generator.h"

#include "screens/login_page.h"
#include "shell/launch_error_page.h"
#include "shell/main_page.h"
#include "shell/splash_screen_page.h"

#include <stdexcept>

QWidget *RouteGenerator::generate(const QString &name, const QVariant &arguments)
{
    if (name == QLatin1String("splash_screen"))
        return new SplashScreenPage;
    if (name == QLatin1String("login"))
        return new LoginPage;
    if (name == QLatin1String("launch_error"))
        return new LaunchErrorPage;
    if (name == QLatin1String("/")) {
        // Optional text: the main page's first inner route.
        if (arguments.isValid() && arguments.metaType() != QMetaType::fromType<QString>())
            throw std::invalid_argument("La route \"/\" attend un nom de route en texte");
        return new MainPage(arguments.isValid() ? arguments.toString() : QStringLiteral("home"));
    }
    return nullptr;
}
