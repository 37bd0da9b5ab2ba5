#include "shell/route_generator.h"

#include "shell/splash_screen_page.h"

QWidget *RouteGenerator::generate(const QString &name, const QVariant &arguments)
{
    Q_UNUSED(arguments)
    if (name == QLatin1String("splash_screen"))
        return new SplashScreenPage;
    return nullptr;
}
