/*
 * Sizes a child plus padding and border, either to a fixed outer width, to all the width given, or
 * to the child's width. A table may later stretch the box taller, and paint centres the child
 * vertically within whatever height it ends up with.
 */
#include "documents/pdf/pdf_box.h"

#include "documents/pdf/pdf_painter.h"

#include <algorithm>

double PdfBox::intrinsicWidth() const
{
    // A fixed width wins; otherwise e.g. padding 4, no border and a 50-wide child give 58.
    return _style.width.value_or(_child->intrinsicWidth() + 2 * _inset());
}

double PdfBox::minIntrinsicWidth() const
{
    return _style.width.value_or(_child->minIntrinsicWidth() + 2 * _inset());
}

QSizeF PdfBox::layout(double maxWidth)
{
    // A fixed width never exceeds the space given; the child gets what remains inside the inset,
    // never less than zero.
    const double outerMax = _style.width ? std::min(*_style.width, maxWidth) : maxWidth;
    _childSize = _child->layout(std::max(0.0, outerMax - 2 * _inset()));
    const double width = _style.width || _style.fill ? outerMax : _childSize.width() + 2 * _inset();
    // minHeight is a floor, e.g. a table cell whose content plus insets is 19 tall still lays out
    // at 26.
    _size = {width, std::max(_style.minHeight, _childSize.height() + 2 * _inset())};
    return _size;
}

void PdfBox::stretchTo(double height)
{
    // Only ever grows the box; a smaller height leaves it as laid out.
    _size.setHeight(std::max(_size.height(), height));
}

void PdfBox::paint(PdfPainter &painter, QPointF topLeft) const
{
    const QRectF box(topLeft, _size);
    if (_style.background)
        painter.fillRect(box, *_style.background);
    // The border is stroked on the box's own rectangle, over the background.
    if (_style.borderWidth > 0)
        painter.strokeRect(box, _style.borderWidth, _style.borderColor);

    const double inner = _size.width() - 2 * _inset();
    double x = _inset();
    // Unlike PdfAlign, right is tested before centre here.
    if (_style.alignment & Qt::AlignRight)
        x += inner - _childSize.width();
    else if (_style.alignment & Qt::AlignHCenter)
        x += (inner - _childSize.width()) / 2;
    // Vertical centring keeps the child in the middle when stretchTo has made the box taller than
    // the child.
    const double y = (_size.height() - _childSize.height()) / 2;
    _child->paint(painter, topLeft + QPointF(x, y));
}
