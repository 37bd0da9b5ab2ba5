/*
 * Keeps the one notification card in a process-wide object. notify closes any card, creates a new
 * one on the context's overlay host, watches that host and starts the countdown. close undoes all
 * of it, whether reached by the countdown, the card's button or the next notify.
 */
#include "components/feedback/overlay_notifications.h"

#include "components/feedback/notification_card.h"
#include "components/feedback/overlay_host.h"

#include <QEvent>
#include <QPushButton>

OverlayNotifications &OverlayNotifications::instance()
{
    static auto *notifications = new OverlayNotifications; // never destroyed
    return *notifications;
}

OverlayNotifications::OverlayNotifications()
{
    connect(&_countdown, &Countdown::finished, this, &OverlayNotifications::close);
}

void OverlayNotifications::notify(QWidget *context, const OverlayNotificationWidget &notification)
{
    // Closed first, so a null context still removes the card shown.
    close();
    if (!context)
        return;
    _host = overlayHost(context);
    _entry = new NotificationCard(notification, _host);
    connect(_entry->closeButton(), &QPushButton::clicked, this, &OverlayNotifications::close);
    _host->installEventFilter(this);
    _place();
    _entry->show();
    _entry->raise();
    _countdown.start();
}

void OverlayNotifications::close()
{
    _countdown.stop();
    if (_host)
        _host->removeEventFilter(this);
    _host = nullptr;
    if (!_entry)
        return;
    // Later, not now: "Fermer" may be the button whose click is being handled.
    _entry->hide();
    _entry->deleteLater();
    _entry = nullptr;
}

void OverlayNotifications::_place()
{
    _entry->adjustSize();
    // Example: a host 1000 by 700 and a card 320 by 120 put the card at 1000 - 40 - 320 = 640, 700
    // - 70 - 120 = 510.
    _entry->move(_host->width() - rightOffset - _entry->width(), _host->height() - bottomOffset - _entry->height());
}

bool OverlayNotifications::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && _entry) {
        if (event->type() == QEvent::Resize) {
            _place();
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            // A page pushed or popped is raised over its siblings: stay on top of it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Checked again when the queued call runs, as the card may have closed
                    // meanwhile.
                    if (_entry)
                        _entry->raise();
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
