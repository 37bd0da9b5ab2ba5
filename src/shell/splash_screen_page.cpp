#include "shell/splash_screen_page.h"

#include "components/after_first_frame.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "shell/handle_start_up.h"
#include "shell/navigation_service.h"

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
    bool failed = false;
    try {
        co_await handleStartUp();
    } catch (const std::exception &error) {
        qCInfo(logError) << "start-up ended on the login screen:" << error.what();
        failed = true;
    } catch (...) {
        failed = true;
    }
    // Whatever went wrong, the user signs in; the stored session stays for the next start.
    if (failed) {
        if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState())
            navigator->pushNamed(QStringLiteral("login"));
    }
}
