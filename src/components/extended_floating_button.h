#pragma once

#include <QPushButton>

// A raised button with an icon and a label that floats over the bottom of a page: 56 high, corners of
// 16, a soft shadow.
class ExtendedFloatingButton : public QPushButton
{
    Q_OBJECT
public:
    ExtendedFloatingButton(char16_t icon, const QString &text, const QColor &background, const QColor &foreground,
                           QWidget *parent = nullptr);
};

// Places `buttons` along the bottom of `page`, 16 above its edge, with equal free space before, between
// and after them; hidden buttons take no place. Call it whenever the page's size or the buttons change.
void placeFloatingButtons(QWidget *page, const QList<QPushButton *> &buttons);
