/*
 * Turns drawing calls into page operations of the PDF library, flipping y from top-down layout
 * coordinates to the bottom-up coordinates of PDF. It tracks the open text object, the fill
 * colour, the font and size, the opacity and the clip depth, and skips operators whose state is
 * already set. Every graphics call ends the text object first, and opacity sits in its own pushed
 * graphics state that is popped before a clip is saved or restored, so the two nest in order.
 * `finish` must run before the page is left; the destructor only closes text, unchecked.
 */
#include "documents/pdf/pdf_painter.h"

PdfPainter::PdfPainter(PdfDocument &document, HPDF_Page page)
    : _document(document), _page(page), _height(HPDF_Page_GetHeight(page))
{ }

PdfPainter::~PdfPainter()
{
    // Errors surfaced through finish(); a destructor must not throw.
    if (_inText)
        HPDF_Page_EndText(_page);
}

void PdfPainter::finish()
{
    _endText();
    _setAlpha(1);
    // Clips still open are unwound so that every saved graphics state on the page is restored.
    while (_clipDepth > 0)
        restore();
}

void PdfPainter::_endText()
{
    if (!_inText)
        return;
    HPDF_Page_EndText(_page);
    _document.check("HPDF_Page_EndText");
    _inText = false;
}

void PdfPainter::_setAlpha(double alpha)
{
    // Opacity is compared in steps of 1/255: 0.5 gives qRound(127.5) = 128, so alphas that round
    // alike cause no state change.
    const int key = qRound(alpha * 255);
    if (key == _alpha)
        return;
    _endText();
    // Opacity lives in a saved graphics state, restored before another one is set.
    if (_alpha != 255) {
        HPDF_Page_GRestore(_page);
        _document.check("HPDF_Page_GRestore");
        _fillRgb.reset();
        _font = nullptr;
    }
    // Full opacity is the default state, so no graphics state is pushed for it.
    if (key != 255) {
        HPDF_Page_GSave(_page);
        HPDF_Page_SetExtGState(_page, _document.fillAlpha(alpha));
        _document.check("HPDF_Page_SetExtGState");
    }
    _alpha = key;
}

void PdfPainter::_setFill(PdfColor color)
{
    _setAlpha(color.alpha());
    // The alpha byte is forced to opaque, so the cache compares only the colour; opacity is
    // handled by `_setAlpha`.
    const quint32 rgb = color.argb | 0xFF000000;
    if (rgb == _fillRgb)
        return;
    HPDF_Page_SetRGBFill(_page, HPDF_REAL(color.red()), HPDF_REAL(color.green()), HPDF_REAL(color.blue()));
    _document.check("HPDF_Page_SetRGBFill");
    _fillRgb = rgb;
}

void PdfPainter::fillRect(const QRectF &rect, PdfColor color)
{
    _endText();
    _setFill(color);
    // PDF rectangles start at their lower-left corner: on an 842-point page, a rectangle from y
    // 100 to 120 starts at 722.
    HPDF_Page_Rectangle(_page, HPDF_REAL(rect.x()), HPDF_REAL(_pdfY(rect.bottom())), HPDF_REAL(rect.width()),
                        HPDF_REAL(rect.height()));
    HPDF_Page_Fill(_page);
    _document.check("HPDF_Page_Fill");
}

void PdfPainter::strokeRect(const QRectF &rect, double lineWidth, PdfColor color)
{
    _endText();
    // Stroke colour and width are not cached and are set on every call.
    _setAlpha(1);
    HPDF_Page_SetRGBStroke(_page, HPDF_REAL(color.red()), HPDF_REAL(color.green()), HPDF_REAL(color.blue()));
    HPDF_Page_SetLineWidth(_page, HPDF_REAL(lineWidth));
    // A stroke is centred on its path, so insetting by half the line width keeps a 2-point border
    // wholly inside `rect`.
    const double inset = lineWidth / 2;
    const QRectF line = rect.adjusted(inset, inset, -inset, -inset);
    HPDF_Page_Rectangle(_page, HPDF_REAL(line.x()), HPDF_REAL(_pdfY(line.bottom())), HPDF_REAL(line.width()),
                        HPDF_REAL(line.height()));
    HPDF_Page_Stroke(_page);
    _document.check("HPDF_Page_Stroke");
}

void PdfPainter::drawImage(HPDF_Image image, const QRectF &rect)
{
    _endText();
    _setAlpha(1);
    HPDF_Page_DrawImage(_page, image, HPDF_REAL(rect.x()), HPDF_REAL(_pdfY(rect.bottom())), HPDF_REAL(rect.width()),
                        HPDF_REAL(rect.height()));
    _document.check("HPDF_Page_DrawImage");
}

void PdfPainter::drawText(double x, double baseline, HPDF_Font font, double size, PdfColor color,
                          const QByteArray &encoded)
{
    _setFill(color);
    // The text object is opened lazily and stays open across runs until a graphics call ends it.
    if (!_inText) {
        HPDF_Page_BeginText(_page);
        _document.check("HPDF_Page_BeginText");
        _inText = true;
    }
    // After a restore `_font` is null, which forces the font to be set again.
    if (font != _font || size != _fontSize) {
        HPDF_Page_SetFontAndSize(_page, font, HPDF_REAL(size));
        _document.check("HPDF_Page_SetFontAndSize");
        _font = font;
        _fontSize = size;
    }
    HPDF_Page_TextOut(_page, HPDF_REAL(x), HPDF_REAL(_pdfY(baseline)), encoded.constData());
    _document.check("HPDF_Page_TextOut");
}

void PdfPainter::saveClipped(const QRectF &rect)
{
    _endText();
    // Dropping opacity first keeps the clip's saved state beneath any later opacity state, so
    // popping opacity never pops the clip.
    _setAlpha(1);
    HPDF_Page_GSave(_page);
    HPDF_Page_Rectangle(_page, HPDF_REAL(rect.x()), HPDF_REAL(_pdfY(rect.bottom())), HPDF_REAL(rect.width()),
                        HPDF_REAL(rect.height()));
    HPDF_Page_Clip(_page);
    // Ending the path without painting it makes the rectangle serve only as the clip.
    HPDF_Page_EndPath(_page);
    _document.check("HPDF_Page_Clip");
    ++_clipDepth;
}

void PdfPainter::restore()
{
    _endText();
    _setAlpha(1);
    HPDF_Page_GRestore(_page);
    _document.check("HPDF_Page_GRestore");
    // Colour and font set after the save are undone by the restore.
    --_clipDepth;
    // The restored state has the colours and font of before the save.
    _fillRgb.reset();
    _font = nullptr;
}
