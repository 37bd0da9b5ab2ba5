/*
 * Paints one line of text, elided at the right to the widget's current width, while the full text
 * stays reachable as accessible name and tooltip.
 */
#include "components/elided_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QString text, QWidget *parent) : QWidget(parent), _text(std::move(text))
{
    // An ignored width lets layouts shrink it below its text, while the height stays one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(_text);
    setToolTip(_text);
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(_text), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(_text, Qt::ElideRight, width()));
}
