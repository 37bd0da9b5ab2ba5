#include "shell/my_app.h"
#include "shell/setup_locator.h"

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
    window.show();
    return app.exec();
}
