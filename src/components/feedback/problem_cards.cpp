#include "components/feedback/problem_cards.h"

#include "backend/errors.h"
#include "platform/material_icons.h"

namespace {

const QColor red(0xFFF44336);

} // namespace

bool isSocketFailure(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const SocketFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

const OverlayNotificationWidget &connectionProblemNotification()
{
    static const OverlayNotificationWidget card{
        MaterialIcons::wifiOff, red, red, QStringLiteral("Un problème rencontré"),
        QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer")};
    return card;
}

const OverlayNotificationWidget &generalProblemNotification()
{
    static const OverlayNotificationWidget card{
        MaterialIcons::warning, red, red, QStringLiteral("Un problème rencontré"),
        QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard")};
    return card;
}

const OverlayNotificationWidget &problemNotificationFor(const std::exception_ptr &error)
{
    return isSocketFailure(error) ? connectionProblemNotification() : generalProblemNotification();
}
