#pragma once

#include "documents/pdf/pdf_color.h"
#include "documents/pdf/pdf_document.h"
#include "documents/pdf/pdf_element.h"

#include <QString>
#include <Qt>

struct PdfTextStyle
{
    double size = 9;
    PdfFontWeight weight = PdfFontWeight::Regular;
    PdfColor color;
};

// A paragraph of text, broken into lines at "\n" and, where it does not fit, between words (inside
// a word only when the word alone is too wide). Characters of the WinAnsi set are set in Helvetica;
// runs of any other characters in the embedded Unicode font, so that no name is lost or garbled.
class PdfText : public PdfElement
{
public:
    // Vertical metrics shared by both fonts, in ems: one line is ascent + descent high.
    static constexpr double ascent = 0.931;
    static constexpr double descent = 0.225;

    PdfText(PdfDocument &document, const QString &text, PdfTextStyle style, Qt::Alignment alignment = Qt::AlignLeft);

    double intrinsicWidth() const override { return _intrinsicWidth; }
    double minIntrinsicWidth() const override { return _longestWord; }
    QSizeF layout(double maxWidth) override;
    void paint(PdfPainter &painter, QPointF topLeft) const override;
    // One piece per laid-out line.
    PdfElements split() override;

    double lineHeight() const { return (ascent + descent) * _style.size; }

private:
    // A stretch of text set in one font: its characters, their bytes in that font's encoding, its width.
    struct Run
    {
        HPDF_Font font;
        QString text;
        QByteArray bytes;
        double width = 0;
    };
    // A word or a stretch of spaces.
    struct Token
    {
        std::vector<Run> runs;
        double width = 0;
        bool space = false;
    };
    struct Line
    {
        std::vector<Run> runs;
        double width = 0;
    };

    std::vector<Run> _shape(const QString &text) const;
    double _measure(HPDF_Font font, const QByteArray &bytes) const;
    std::vector<Token> _breakWord(const Token &word, double maxWidth) const;
    static void _append(Line &line, const Token &token);

    PdfDocument &_document;
    PdfTextStyle _style;
    Qt::Alignment _alignment;
    std::vector<std::vector<Token>> _paragraphs; // one per line of the source text
    double _intrinsicWidth = 0;
    double _longestWord = 0;
    std::vector<Line> _lines;
    double _width = 0;
};
