#pragma once

#include "documents/pdf/pdf_element.h"

#include <Qt>

// Takes the whole width and places its child at the left, centre or right of it.
class PdfAlign : public PdfElement
{
public:
    PdfAlign(PdfElementPtr child, Qt::Alignment alignment) : _child(std::move(child)), _alignment(alignment) { }

    double intrinsicWidth() const override { return _child->intrinsicWidth(); }
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;
    PdfElements split() override;

private:
    PdfElementPtr _child;
    Qt::Alignment _alignment;
    double _width = 0;
    QSizeF _childSize;
};
