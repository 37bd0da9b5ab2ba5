#pragma once

#include "components/feedback/overlay_notification_widget.h"

#include <exception>

// A card whose stripe and icon take the failure red.
OverlayNotificationWidget failureCard(char16_t icon, const QString &title, const QString &description);

// "Un problème rencontré": the connection card, for a backend that cannot be reached.
const OverlayNotificationWidget &connectionProblemNotification();
// "Un problème rencontré": the general card, for any other failure a screen does not handle itself.
const OverlayNotificationWidget &generalProblemNotification();
// The connection card for a socket failure, the general card for anything else.
const OverlayNotificationWidget &problemNotificationFor(const std::exception_ptr &error);
