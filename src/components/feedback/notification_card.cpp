/*
 * Builds the card widget for one OverlayNotificationWidget. An icon sits beside a column holding
 * the bold title, the description and a right-aligned close button, all over a drop shadow, and
 * the card paints its own rounded background and accent stripe. The card keeps only the accent
 * colour and the close button; the caller connects that button to whatever closes the card.
 */
#include "components/feedback/notification_card.h"

#include "components/feedback/announced_accessible.h"

#include "components/theme.h"
#include "platform/icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int stripeWidth = 4;
constexpr int iconSize = 24;
constexpr qreal radius = 4.0;

// Makes a wrapped 14-pixel label with no parent; it gets the card as parent once its layout is
// installed on the card. The object name lets it be found with findChild.
QLabel *textLabel(const QString &text, const QString &name, const QColor &color, int weight)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

} // namespace

NotificationCard::NotificationCard(const OverlayNotificationWidget &notification, QWidget *parent)
    : QWidget(parent), _accent(notification.color), _closeButton(new QPushButton(QStringLiteral("Fermer")))
{
    const Theme &theme = Theme::current();
    setObjectName(QStringLiteral("overlayNotification"));
    // Read out as it appears, title then description, while the focus stays where the user works.
    installAnnouncedAccessible();
    setAccessibleName(notification.title);
    setAccessibleDescription(notification.description);
    setFixedWidth(cardWidth);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    // Once set, the effect is owned by the card.
    setGraphicsEffect(shadow);

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("notificationIcon"));
    icon->setPixmap(Icons::pixmap(notification.icon, notification.iconColor, iconSize));
    icon->setContentsMargins(16, 0, 16, 0);

    _closeButton->setObjectName(QStringLiteral("closeNotificationButton"));
    _closeButton->setAccessibleName(QStringLiteral("Fermer"));
    _closeButton->setCursor(Qt::PointingHandCursor);
    // Hover and focus share one background: the primary colour's red, green and blue at alpha 30
    // of 255.
    _closeButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 8px 12px;"
                       " border-radius: 18px; font-weight: 500; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(%2, %3, %4, 30); }")
            .arg(theme.primary.name())
            .arg(theme.primary.red())
            .arg(theme.primary.green())
            .arg(theme.primary.blue()));

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(
        textLabel(notification.title, QStringLiteral("notificationTitle"), theme.onPrimaryContainer, 700));
    column->addSpacing(6);
    column->addWidget(textLabel(notification.description, QStringLiteral("notificationDescription"),
                                theme.onSecondaryContainer, 400));
    column->addSpacing(8);
    column->addWidget(_closeButton, 0, Qt::AlignRight);

    auto *row = new QHBoxLayout(this);
    // The left margin equals the stripe width, so the icon and texts never lie over the stripe.
    row->setContentsMargins(stripeWidth, 16, 16, 8);
    row->setSpacing(0);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column, 1);
}

QSize NotificationCard::sizeHint() const
{
    // The layout's own hint wraps the texts at a width of its choosing, not at the card's.
    return {cardWidth, heightForWidth(cardWidth)};
}

void NotificationCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The rounded rectangle is filled first and then made the clip, so the stripe painted next
    // follows the card's rounded corners on its left side.
    card.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(card, Theme::current().primaryContainer);
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, stripeWidth, height()), _accent);
}
