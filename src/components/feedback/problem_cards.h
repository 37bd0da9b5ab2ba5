#pragma once

#include "components/feedback/overlay_notification_widget.h"

#include <exception>

// The backend could not be reached (the request failed with a SocketFailure).
bool isSocketFailure(const std::exception_ptr &error);

// "Un problème rencontré": the connection card, for a backend that cannot be reached.
const OverlayNotificationWidget &connectionProblemNotification();
// "Un problème rencontré": the general card, for any other failure a screen does not handle itself.
const OverlayNotificationWidget &generalProblemNotification();
// The connection card for a socket failure, the general card for anything else.
const OverlayNotificationWidget &problemNotificationFor(const std::exception_ptr &error);
