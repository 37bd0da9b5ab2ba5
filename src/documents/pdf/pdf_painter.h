#pragma once

#include "documents/pdf/pdf_color.h"
#include "documents/pdf/pdf_document.h"

#include <QRectF>
#include <optional>

// Draws on one page in layout coordinates: points from the page's top-left corner, y downwards.
// Consecutive text runs share one text object; font, colour and opacity are set only when they change.
class PdfPainter
{
public:
    PdfPainter(PdfDocument &document, HPDF_Page page);
    ~PdfPainter();
    PdfPainter(const PdfPainter &) = delete;
    PdfPainter &operator=(const PdfPainter &) = delete;

    PdfDocument &document() { return _document; }

    void fillRect(const QRectF &rect, PdfColor color);
    // A border of `lineWidth` drawn inside `rect`.
    void strokeRect(const QRectF &rect, double lineWidth, PdfColor color);
    void drawImage(HPDF_Image image, const QRectF &rect);
    // One run of text already in the font's encoding, its baseline starting at (x, baseline).
    void drawText(double x, double baseline, HPDF_Font font, double size, PdfColor color, const QByteArray &encoded);

    // Everything painted until the matching restore is clipped to `rect`.
    void saveClipped(const QRectF &rect);
    void restore();
    // Ends any pending text object; the page's content is then complete.
    void finish();

private:
    double _pdfY(double y) const { return _height - y; }
    void _endText();
    void _setFill(PdfColor color);
    void _setAlpha(double alpha);

    PdfDocument &_document;
    HPDF_Page _page;
    double _height;
    bool _inText = false;
    HPDF_Font _font = nullptr;
    double _fontSize = 0;
    std::optional<quint32> _fillRgb; // unknown after a restored graphics state
    int _alpha = 255;                // opacity applied through a saved graphics state, in 1/255
    int _clipDepth = 0;
};
