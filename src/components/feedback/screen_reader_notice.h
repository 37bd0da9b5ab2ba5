#pragma once

#include "components/feedback/overlay_notification_widget.h"

#include <QWidget>

// A card's title and description said to screen readers, with nothing shown: for a card that went away with its
// page before a screen reader could read it (the success of a password change, which signs out). It is said once
// the page that replaced the card's has the focus and has been said, and leaves the accessible tree at the next
// move of the focus. One per window, empty and never painted.
class ScreenReaderNotice : public QWidget
{
    Q_OBJECT
public:
    // Says `notification` in `window` on a later turn of the event loop, after the focus events of the page just
    // opened.
    static void announce(QWidget *window, const OverlayNotificationWidget &notification);

private:
    explicit ScreenReaderNotice(QWidget *window);
};
