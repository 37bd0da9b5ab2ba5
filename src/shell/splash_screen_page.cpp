#include "shell/splash_screen_page.h"

#include "components/after_first_frame.h"
#include "navigation/route_names.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "session/handle_start_up.h"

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

    // Not before the first frame: the logo is on screen before any request leaves.
    afterFirstFrame(this, [this] { _setup(); });
}

QCoro::Task<void> SplashScreenPage::_setup()
{
    // Whatever goes wrong, the user signs in; the stored session stays for the next start.
    co_await handleStartUpOr(RouteNames::login);
}
