#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

// Glyphs of the embedded Material Icons font, drawn in a given colour.
namespace Icons {

QFont font(int pixelSize);
QPixmap pixmap(char16_t codepoint, const QColor &color, int size = 24, qreal devicePixelRatio = 2.0);
QIcon icon(char16_t codepoint, const QColor &color, int size = 24);

} // namespace Icons
