#pragma once

#include <QByteArray>
#include <hpdf.h>
#include <memory>

enum class PdfFontWeight { Regular, Bold };

// One PDF document being written, over libharu. The writer reports errors to a handler that only
// records them; every call is checked afterwards and a recorded error is thrown as PdfError once the
// C call has returned. Move-only; frees the writer's document when destroyed.
class PdfDocument
{
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(PdfDocument &&other) noexcept;
    PdfDocument &operator=(PdfDocument &&other) noexcept;

    // Throws PdfError when the writer recorded an error, and clears it so the document stays usable.
    void check(const char *operation) const;
    template<class T>
    T checked(T result, const char *operation) const
    {
        check(operation);
        return result;
    }

    // A new A4 portrait page at the end of the document.
    HPDF_Page addPage();
    int pageCount() const;
    // Helvetica or Helvetica-Bold in WinAnsi encoding: standard fonts, never embedded.
    HPDF_Font standardFont(PdfFontWeight weight);
    // DejaVu Sans (or its bold face), embedded with the glyphs used, for text WinAnsi cannot encode.
    HPDF_Font unicodeFont(PdfFontWeight weight);
    // Decodes a PNG image into the document; throws AssetError when it cannot.
    HPDF_Image loadPng(const QByteArray &bytes);
    // The graphics state that paints fills at `alpha` opacity.
    HPDF_ExtGState fillAlpha(double alpha);

    // The whole document as a PDF file.
    QByteArray save();

private:
    struct State;
    static void _onError(HPDF_STATUS error, HPDF_STATUS detail, void *state);

    std::unique_ptr<State> _state;
};
