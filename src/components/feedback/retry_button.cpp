/*
 * Styles a push button as the error views' retry control: a 14-pixel medium label and a style
 * sheet drawn from the theme's primary colour.
 */
#include "components/feedback/retry_button.h"

#include "components/theme.h"

RetryButton::RetryButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    const Theme &theme = Theme::current();
    setObjectName(QStringLiteral("retryButton"));
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(120, 48);
    QFont label = font();
    label.setPixelSize(14);
    label.setWeight(QFont::Medium);
    setFont(label);
    // A tint of the primary colour over the surface, as raised buttons of the theme are drawn.
    const QColor primary = theme.primary;
    // Placeholders %1 to %3 are reused in all three rules, so only the alpha changes: 22 at rest,
    // 40 on hover or focus, 60 when pressed.
    setStyleSheet(QStringLiteral("QPushButton { background: rgba(%1, %2, %3, 22); color: %4; border: none;"
                                 " border-radius: 24px; padding: 13px 30px; }"
                                 "QPushButton:hover, QPushButton:focus { background: rgba(%1, %2, %3, 40); }"
                                 "QPushButton:pressed { background: rgba(%1, %2, %3, 60); }")
                      .arg(primary.red())
                      .arg(primary.green())
                      .arg(primary.blue())
                      .arg(primary.name()));
}
