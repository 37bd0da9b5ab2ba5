#include "components/icon_button.h"

#include "platform/icons.h"

#include <QToolButton>

// Builds an auto-raised QToolButton from an IconButtonLook, its text serving as both tooltip and
// accessible name.
QToolButton *makeIconButton(const IconButtonLook &look, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(look.glyph, look.color, look.iconSize));
    button->setIconSize(QSize(look.iconSize, look.iconSize));
    button->setToolTip(look.text);
    button->setAccessibleName(look.text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    // A side of zero or less keeps the style's size.
    if (look.side > 0)
        button->setFixedSize(look.side, look.side);
    return button;
}
