#pragma once

#include "documents/pdf/pdf_element.h"

#include <hpdf.h>

// An image scaled to fit a box of a given width, aspect ratio kept, centred in the box.
class PdfImage : public PdfElement
{
public:
    PdfImage(HPDF_Image image, double boxWidth);

    double intrinsicWidth() const override { return _boxWidth; }
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;

private:
    HPDF_Image _image;
    double _boxWidth;
    double _aspect; // height / width
    QSizeF _size;
};
