#pragma once

#include "documents/pdf/pdf_color.h"
#include "documents/pdf/pdf_element.h"

#include <Qt>
#include <optional>

// How a box looks around its child.
struct PdfBoxStyle
{
    std::optional<double> width; // fixed outer width; otherwise the box fits its child, or fills when `fill`
    bool fill = false;
    double padding = 0;
    double borderWidth = 0;
    PdfColor borderColor;
    std::optional<PdfColor> background;
    double minHeight = 0;
    Qt::Alignment alignment = Qt::AlignLeft; // of the child, across; vertically it is centred
};

// A child with padding, an optional border inside the box's edge and an optional background.
class PdfBox : public PdfElement
{
public:
    PdfBox(PdfElementPtr child, PdfBoxStyle style) : _child(std::move(child)), _style(style) { }

    double intrinsicWidth() const override;
    double minIntrinsicWidth() const override;
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;
    // Makes the box at least `height` tall, once laid out (a table cell fills its row).
    void stretchTo(double height);

private:
    double _inset() const { return _style.padding + _style.borderWidth; }

    PdfElementPtr _child;
    PdfBoxStyle _style;
    QSizeF _size;
    QSizeF _childSize;
};
