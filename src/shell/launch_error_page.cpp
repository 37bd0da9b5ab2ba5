/*
 * Full-window error page whose only action is a retry button. Retrying pushes the splash route on
 * the outer navigator instead of calling the start-up directly.
 */
#include "shell/launch_error_page.h"

#include "components/feedback/error_screen_base.h"
#include "components/feedback/retry_button.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"

#include <QVBoxLayout>

LaunchErrorPage::LaunchErrorPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("launchErrorPage"));
    setAutoFillBackground(true);
    auto *retry = new RetryButton(QStringLiteral("Réessayer"));
    connect(retry, &QPushButton::clicked, this, &LaunchErrorPage::_retry);
    auto *layout = new QVBoxLayout(this);
    // No margins, so the error screen fills the page and its auto-filled background.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new ErrorScreenBase({.image = QStringLiteral("assets/error.png"),
                             .imageWidth = 192,
                             .title = QStringLiteral("Une erreur s'est produite lors du lancement"),
                             .titleSize = {},
                             .description = QStringLiteral("Veuillez vérifier votre connexion au serveur et réessayer"),
                             .action = retry}));
}

void LaunchErrorPage::_retry()
{
    // With no outer navigator mounted, the click does nothing.
    if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState())
        navigator->pushNamed(RouteNames::splashScreen);
}
