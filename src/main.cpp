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
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setupLocator();
    MyApp window;
    new WindowGeometry(&window); // owned by the window
    window.show();
    return app.exec();
}
