#pragma once

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <vector>

class PdfPainter;
class PdfElement;
using PdfElementPtr = std::unique_ptr<PdfElement>;
using PdfElements = std::vector<PdfElementPtr>;

// One item of a document's layout, measured in points. The page flow lays an element out for the
// content width, paints it where it fits, and breaks it into pieces when it does not fit a page.
class PdfElement
{
public:
    virtual ~PdfElement() = default;

    // The width the element takes when nothing limits it (text on unbroken lines).
    virtual double intrinsicWidth() const = 0;
    // The narrowest the element can be without breaking inside a word.
    virtual double minIntrinsicWidth() const { return intrinsicWidth(); }
    // Lays the element out no wider than `maxWidth`; returns the size it takes.
    virtual QSizeF layout(double maxWidth) = 0;
    // Paints the element as last laid out, its top-left corner at `topLeft`.
    virtual void paint(PdfPainter &painter, QPointF topLeft) const = 0;
    // Pieces that, stacked top to bottom, show the same content and may go on different pages; none
    // when the element cannot be broken. Leaves the element spent.
    virtual PdfElements split() { return {}; }
    // Blank space, dropped rather than carried over at a page break.
    virtual bool isSpace() const { return false; }
};

// Empty room of a fixed size.
class PdfSpace : public PdfElement
{
public:
    explicit PdfSpace(double height, double width = 0) : _size(width, height) { }

    double intrinsicWidth() const override { return _size.width(); }
    QSizeF layout(double maxWidth) override { return {std::min(_size.width(), maxWidth), _size.height()}; }
    void paint(PdfPainter &, QPointF) const override { }
    bool isSpace() const override { return true; }

private:
    QSizeF _size;
};

template<class... Elements>
PdfElements makeElements(Elements &&...elements)
{
    PdfElements list;
    list.reserve(sizeof...(elements));
    (list.push_back(std::forward<Elements>(elements)), ...);
    return list;
}
