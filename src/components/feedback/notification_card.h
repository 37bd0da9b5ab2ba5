#pragma once

#include "components/feedback/overlay_notification_widget.h"

#include <QWidget>

class QPushButton;

// The card that shows an OverlayNotificationWidget: 320 wide, rounded, raised, with the accent stripe,
// the icon, the texts and a "Fermer" button.
class NotificationCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardWidth = 320;

    explicit NotificationCard(const OverlayNotificationWidget &notification, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return _closeButton; }
    // As tall as its texts need at its fixed width, however many lines they wrap to.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _accent;
    QPushButton *_closeButton;
};
