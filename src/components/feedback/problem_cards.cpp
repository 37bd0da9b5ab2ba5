/*
 * Builds the failure cards, giving the icon and the stripe the same red, and picks the connection
 * card or the general one from the kind of error.
 */
#include "components/feedback/problem_cards.h"

#include "backend/errors.h"
#include "components/theme.h"
#include "platform/material_icons.h"

OverlayNotificationWidget failureCard(char16_t icon, const QString &title, const QString &description)
{
    const QColor red = QColor::fromRgba(FeedbackColors::failure);
    return {icon, red, red, title, description};
}

const OverlayNotificationWidget &connectionProblemNotification()
{
    // Built once, on first call; callers get a reference to this one object, which they may copy
    // and alter.
    static const OverlayNotificationWidget card =
        failureCard(MaterialIcons::wifiOff, QStringLiteral("Un problème rencontré"),
                    QStringLiteral("Veuillez vérifier votre connexion à internet et réessayer"));
    return card;
}

const OverlayNotificationWidget &generalProblemNotification()
{
    static const OverlayNotificationWidget card =
        failureCard(MaterialIcons::warning, QStringLiteral("Un problème rencontré"),
                    QStringLiteral("Une erreur s'est produite veuillez réesayer plus tard"));
    return card;
}

const OverlayNotificationWidget &problemNotificationFor(const std::exception_ptr &error)
{
    return isSocketFailure(error) ? connectionProblemNotification() : generalProblemNotification();
}
