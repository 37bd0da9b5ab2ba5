#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

// What an icon-only button shows: a Material Icons glyph in a colour, and the text that names it (its
// tooltip and accessible name, since it shows no text of its own).
struct IconButtonLook
{
    char16_t glyph;
    QColor color;
    QString text;
    int iconSize = 24;
    int side = 0; // a fixed square of this side; 0 keeps the size the style gives it
};

// A flat tool button with a pointing-hand cursor, raised only under the mouse.
QToolButton *makeIconButton(const IconButtonLook &look, QWidget *parent = nullptr);
