// The yardstick of start-up: a minimal Qt Widgets program, one window with one button.

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("button"));
    (new QVBoxLayout(&window))->addWidget(button);
    window.show();
    return app.exec();
}
