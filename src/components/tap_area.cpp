#include "components/tap_area.h"

#include "components/theme.h"

#include <QKeyEvent>
#include <QPainter>

TapArea::TapArea(BoxDecoration decoration, QWidget *parent) : QAbstractButton(parent), _decoration(decoration)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Children inherit the background role and derive their text colour from it: page text, not the
    // button-text colour. The box paints its own background anyway.
    setBackgroundRole(QPalette::Window);
}

void TapArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keyboard users see where they are: the border turns to the theme's primary colour.
    const bool focused = hasFocus();
    const qreal width = focused ? std::max<qreal>(_decoration.borderWidth, 2) : _decoration.borderWidth;
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setBrush(_decoration.fill);
    painter.setPen(width > 0 ? QPen(focused ? Theme::current().primary : _decoration.border, width) : Qt::NoPen);
    painter.drawRoundedRect(box, _decoration.radius, _decoration.radius);
}

void TapArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
