/*
 * Lays a child out at the full width it is given and shifts it across when painting, passing that
 * alignment on to each piece when the child splits.
 */
#include "documents/pdf/pdf_align.h"

QSizeF PdfAlign::layout(double maxWidth)
{
    _width = maxWidth;
    _childSize = _child->layout(maxWidth);
    // The height is the child's own; the width is all of maxWidth, whatever the child needs.
    return {maxWidth, _childSize.height()};
}

void PdfAlign::paint(PdfPainter &painter, QPointF topLeft) const
{
    double x = 0;
    // Centre is tested before right; e.g. width 500 and a 200-wide child give x = 150.
    if (_alignment & Qt::AlignHCenter)
        x = (_width - _childSize.width()) / 2;
    else if (_alignment & Qt::AlignRight)
        x = _width - _childSize.width();
    _child->paint(painter, topLeft + QPointF(x, 0));
}

PdfElements PdfAlign::split()
{
    PdfElements pieces = _child->split();
    // Each piece is wrapped again, so content continued on another page keeps the same alignment.
    for (PdfElementPtr &piece : pieces)
        piece = std::make_unique<PdfAlign>(std::move(piece), _alignment);
    return pieces;
}
