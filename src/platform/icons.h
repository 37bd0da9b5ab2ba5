#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

// Glyphs of the embedded Material Icons font, drawn in a given colour.
namespace Icons {

// Registers the icon font on the thread pool, and lists the system's fonts on the way: both cost the
// first screen with text milliseconds, which a worker can spend while the UI thread waits on something
// else. Every function here is ready to use meanwhile; the first to need the font waits for it.
void preload();

QFont font(int pixelSize);
QPixmap pixmap(char16_t codepoint, const QColor &color, int size = 24, qreal devicePixelRatio = 2.0);
QIcon icon(char16_t codepoint, const QColor &color, int size = 24);

} // namespace Icons
