#include "shell/splash_screen_page.h"

#include "platform/assets.h"

#include <QLabel>
#include <QVBoxLayout>

SplashScreenPage::SplashScreenPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreenPage"));
    setAutoFillBackground(true);
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(Assets::scaledToWidth(QStringLiteral("assets/logo.png"), 296));
    logo->setAccessibleName(QStringLiteral("Tallyvane"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignCenter);
}
