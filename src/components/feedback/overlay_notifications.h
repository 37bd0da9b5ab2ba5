#pragma once

#include "components/feedback/overlay_notification_widget.h"
#include "platform/countdown.h"

#include <QObject>
#include <QPointer>

class NotificationCard;
class QWidget;

// Shows at most one notification card at a time, in the bottom-right corner of the navigator nearest to
// the calling widget, and closes it after 4 seconds or when the user presses "Fermer".
class OverlayNotifications : public QObject
{
    Q_OBJECT
public:
    static constexpr int autoCloseMs = 4000;
    static constexpr int rightOffset = 40;
    static constexpr int bottomOffset = 70;

    // Created at first use and kept for the whole process.
    static OverlayNotifications &instance();

    // Replaces any card shown by `notification`, over the nearest navigator of `context` (the inner one
    // for a screen of the main page), and restarts the 4-second count.
    void notify(QWidget *context, const OverlayNotificationWidget &notification);
    // Removes the card shown, if any, and stops its timer.
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OverlayNotifications();
    void _place();

    QPointer<NotificationCard> _entry;
    QPointer<QWidget> _host;
    Countdown _countdown{std::chrono::milliseconds(autoCloseMs)};
};
