/*
 * Builds the light and dark colour schemes once each and keeps a pointer to the one in force.
 * Theme::current reads that pointer, which starts on the light theme, so a theme is there before
 * any apply. apply moves the pointer, then pushes the new theme's palette and style sheet to the
 * application.
 */
#include "components/theme.h"

#include <QApplication>

namespace {

Theme makeLight()
{
    Theme t;
    t.mode = ThemeMode::Light;
    t.primary = QColor(0xFF8B5000);
    t.onPrimary = QColor(0xFFFFFFFF);
    t.primaryContainer = QColor(0xFFFFDCBE);
    t.onPrimaryContainer = QColor(0xFF2C1600);
    t.secondaryContainer = QColor(0xFFFFDCBE);
    t.onSecondaryContainer = QColor(0xFF291806);
    t.background = QColor(0xFFF9F9FA);
    t.surface = QColor(0xFFFFF8F5);
    t.onSurface = QColor(0xFF201B16);
    t.onSurfaceVariant = QColor(0xFF51453A);
    t.outline = QColor(0xFF837468);
    t.error = QColor(0xFFBA1A1A);
    return t;
}

Theme makeDark()
{
    Theme t;
    t.mode = ThemeMode::Dark;
    t.primary = QColor(0xFFFF9800);
    t.onPrimary = QColor(0xFF000000);
    t.primaryContainer = QColor(0xFF4F378B);
    t.onPrimaryContainer = QColor(0xFFEADDFF);
    t.secondaryContainer = QColor(0xFF4A4458);
    t.onSecondaryContainer = QColor(0xFFE8DEF8);
    t.background = QColor(0xFF1C1B1F);
    t.surface = QColor(0xFF1C1B1F);
    t.onSurface = QColor(0xFFE6E1E5);
    t.onSurfaceVariant = QColor(0xFFCAC4D0);
    t.outline = QColor(0xFF938F99);
    t.error = QColor(0xFFF2B8B5);
    return t;
}

// A reference to a function-local static: it is built on first use, so it never points at a theme
// not yet constructed, whatever the order of static initialisation.
const Theme *&currentTheme()
{
    static const Theme *theme = &lightTheme();
    return theme;
}

} // namespace

const Theme &lightTheme()
{
    static const Theme theme = makeLight();
    return theme;
}

const Theme &darkTheme()
{
    static const Theme theme = makeDark();
    return theme;
}

QPalette Theme::palette() const
{
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, onSurface);
    // Light mode gives input fields plain white over the tinted background; dark mode uses the
    // surface colour.
    p.setColor(QPalette::Base, mode == ThemeMode::Light ? QColor(Qt::white) : surface);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, primary);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    // Tooltips swap the page colours: the text colour as background, the background as text.
    p.setColor(QPalette::ToolTipBase, onSurface);
    p.setColor(QPalette::ToolTipText, background);
    p.setColor(QPalette::PlaceholderText, onSurfaceVariant);
    p.setColor(QPalette::Link, primary);
    // Disabled text in fields, buttons and windows takes the muted small-text colour.
    p.setColor(QPalette::Disabled, QPalette::Text, onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, onSurfaceVariant);
    return p;
}

QString Theme::styleSheet() const
{
    // A transparent focus colour: focused controls draw no focus frame of their own.
    return QStringLiteral("*:focus { outline: none; }");
}

const Theme &Theme::current()
{
    return *currentTheme();
}

void Theme::apply(ThemeMode mode)
{
    currentTheme() = mode == ThemeMode::Light ? &lightTheme() : &darkTheme();
    // qobject_cast gives null when there is no application object or it is only a
    // QCoreApplication; the mode still switches, but no palette is set.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        app->setPalette(current().palette());
        app->setStyleSheet(current().styleSheet());
    }
}
