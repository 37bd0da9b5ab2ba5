#pragma once

#include <QColor>
#include <QString>

// What a notification card says: its icon (a Material Icons glyph in its own colour), the accent colour
// of the stripe along its left edge, a bold title and a description.
struct OverlayNotificationWidget
{
    char16_t icon;
    QColor iconColor;
    QColor color;
    QString title;
    QString description;
};
