/*
 * Scales an image to its box width, or to less if less is offered, with the height following the
 * pixel aspect ratio; `paint` uses the last laid-out size.
 */
#include "documents/pdf/pdf_image.h"

#include "documents/pdf/pdf_painter.h"

#include <algorithm>

// The pixel width is floored at 1, so an image reporting zero width does not divide by zero.
PdfImage::PdfImage(HPDF_Image image, double boxWidth)
    : _image(image),
      _boxWidth(boxWidth),
      _aspect(double(HPDF_Image_GetHeight(image)) / std::max<HPDF_UINT>(1, HPDF_Image_GetWidth(image)))
{ }

QSizeF PdfImage::layout(double maxWidth)
{
    const double width = std::min(_boxWidth, maxWidth);
    _size = {width, width * _aspect};
    return _size;
}

void PdfImage::paint(PdfPainter &painter, QPointF topLeft) const
{
    painter.drawImage(_image, QRectF(topLeft, _size));
}
