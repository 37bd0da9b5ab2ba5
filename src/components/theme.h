#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

enum class ThemeMode { Light, Dark };

// The colours the screens draw with: a Material 3 scheme generated from the orange seed 0xFFFF9800.
struct Theme
{
    ThemeMode mode = ThemeMode::Light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor background; // page background
    QColor surface;
    QColor onSurface;        // large body text
    QColor onSurfaceVariant; // small body text
    QColor outline;
    QColor error;

    QPalette palette() const;
    // Application-wide style rules; controls draw no focus highlight.
    QString styleSheet() const;

    // The theme in force; set by the application root when the mode changes.
    static const Theme &current();
    static void apply(ThemeMode mode);
};

// Feedback colours that stay the same under both themes, so a failure or a success reads alike everywhere.
namespace FeedbackColors {

constexpr QRgb failure = 0xFFF44336; // failure cards; the action that removes everything
constexpr QRgb success = 0xFF4CAF50; // success cards; the signed-in user's status

} // namespace FeedbackColors

// The two kinds of traffic, alike under both themes: the invoice list's badges and the synthesis's bars.
namespace TrafficColors {

constexpr QRgb calls = 0xFF4CAF50;
constexpr QRgb sms = 0xFFFF9800;

} // namespace TrafficColors

const Theme &lightTheme();
const Theme &darkTheme();
