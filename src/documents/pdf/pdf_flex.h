#pragma once

#include "documents/pdf/pdf_element.h"

// Children stacked top to bottom, aligned to the left, `spacing` apart.
class PdfColumn : public PdfElement
{
public:
    explicit PdfColumn(PdfElements children, double spacing = 0) : _children(std::move(children)), _spacing(spacing) { }

    double intrinsicWidth() const override;
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;
    PdfElements split() override;

private:
    PdfElements _children;
    double _spacing;
    std::vector<double> _heights;
};

// Children side by side, centred vertically. Flexible children share the width the others leave,
// by their flex factors; otherwise the free width is spread as the main-axis rule says.
class PdfRow : public PdfElement
{
public:
    enum class MainAxis { Start, SpaceBetween, SpaceAround };

    explicit PdfRow(MainAxis mainAxis = MainAxis::Start) : _mainAxis(mainAxis) { }
    PdfRow &add(PdfElementPtr child, double flex = 0);

    double intrinsicWidth() const override;
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;

private:
    struct Child
    {
        PdfElementPtr element;
        double flex = 0;
        QSizeF size{}; // initialised, so that g++ 12 accepts Child{element, flex} under -Werror
        double x = 0;
    };

    MainAxis _mainAxis;
    std::vector<Child> _children;
    double _height = 0;
};
