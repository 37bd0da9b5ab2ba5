/*
 * Builds a text element. The constructor cleans the text, cuts it into paragraphs at newlines and
 * each paragraph into alternating word and space tokens, and shapes every token into runs. Each
 * run holds either WinAnsi bytes for the standard font or UTF-8 bytes for the Unicode font,
 * together with its measured width; the intrinsic and word widths come from these tokens. `layout`
 * fills lines greedily, breaking a word character by character only when it alone is wider than
 * the limit. `paint` draws each line's runs one line height apart, aligned within the widest line.
 */
#include "documents/pdf/pdf_text.h"

#include "documents/pdf/pdf_painter.h"
#include "documents/pdf/win_ansi.h"

#include <QStringList>
#include <algorithm>

namespace {

// The text as it is drawn: composed characters, tabs as spaces, no other control characters.
QString printable(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    // NFC merges a base letter and combining mark into one character where a composed form exists.
    // Newlines are kept for the paragraph split, and the C0 and C1 control ranges (below 0x20 and
    // 0x7F to 0x9F) are dropped.
    for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            cleaned.append(u' ');
        else if (u == u'\n' || !(u < 0x20 || (u >= 0x7F && u < 0xA0)))
            cleaned.append(c);
    }
    return cleaned;
}

// Calls `f(position, character, WinAnsi byte or none)` for each character (one code point) of `text`.
template<class F>
void forEachCharacter(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate without its partner is passed on as a single code unit.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype length = pair ? 2 : 1;
        f(i, text.mid(i, length), WinAnsi::encode(codePoint));
        i += length;
    }
}

} // namespace

PdfText::PdfText(PdfDocument &document, const QString &text, PdfTextStyle style, Qt::Alignment alignment)
    : _document(document), _style(style), _alignment(alignment)
{
    for (const QString &paragraph : printable(text).split(u'\n')) {
        std::vector<Token> tokens;
        qsizetype start = 0;
        // Tokens alternate between words and space stretches: "a  bc" gives "a", "  " and "bc".
        while (start < paragraph.size()) {
            const bool space = paragraph.at(start) == u' ';
            qsizetype end = start;
            while (end < paragraph.size() && (paragraph.at(end) == u' ') == space)
                ++end;
            Token token{_shape(paragraph.mid(start, end - start)), 0, space};
            for (const Run &run : token.runs)
                token.width += run.width;
            if (!space)
                _longestWord = std::max(_longestWord, token.width);
            tokens.push_back(std::move(token));
            start = end;
        }
        // Spaces at either end of a line take no room.
        double width = 0;
        // Space tokens at either end of the paragraph are left out: " ab cd " measures "ab", the
        // single space and "cd".
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (!tokens[i].space || (i > 0 && i + 1 < tokens.size()))
                width += tokens[i].width;
        }
        _intrinsicWidth = std::max(_intrinsicWidth, width);
        _paragraphs.push_back(std::move(tokens));
    }
}

double PdfText::_measure(HPDF_Font font, const QByteArray &bytes) const
{
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()), HPDF_UINT(bytes.size()));
    _document.check("HPDF_Font_TextWidth");
    // Font widths are in thousandths of an em: 500 units at 9 points give 4.5 points.
    return width.width * _style.size / 1000.0;
}

std::vector<PdfText::Run> PdfText::_shape(const QString &text) const
{
    std::vector<Run> runs;
    qsizetype runStart = 0;
    QByteArray bytes;
    bool standard = true;
    const auto flush = [&](qsizetype end) {
        if (end == runStart)
            return;
        // The font is chosen for each run by whether its characters have WinAnsi bytes.
        HPDF_Font font = standard ? _document.standardFont(_style.weight) : _document.unicodeFont(_style.weight);
        runs.push_back(Run{font, text.mid(runStart, end - runStart), bytes, _measure(font, bytes)});
        bytes.clear();
        runStart = end;
    };
    forEachCharacter(text, [&](qsizetype at, QStringView character, std::optional<unsigned char> byte) {
        // A run ends wherever encodability changes, so a word that mixes both kinds of character
        // yields alternating runs.
        if (byte.has_value() != standard) {
            flush(at);
            standard = byte.has_value();
        }
        if (byte)
            bytes.append(char(*byte));
        else
            bytes.append(character.toUtf8());
    });
    flush(text.size());
    return runs;
}

std::vector<PdfText::Token> PdfText::_breakWord(const Token &word, double maxWidth) const
{
    std::vector<Token> pieces(1);
    for (const Run &run : word.runs) {
        forEachCharacter(run.text, [&](qsizetype, QStringView character, std::optional<unsigned char> byte) {
            const QByteArray bytes = byte ? QByteArray(1, char(*byte)) : character.toUtf8();
            const double width = _measure(run.font, bytes);
            // A piece is never left empty, so a single character wider than `maxWidth` still gets
            // a piece of its own.
            if (pieces.back().width > 0 && pieces.back().width + width > maxWidth)
                pieces.emplace_back();
            Token &piece = pieces.back();
            // Within a piece, each change of font starts a new run.
            if (piece.runs.empty() || piece.runs.back().font != run.font)
                piece.runs.push_back(Run{run.font, {}, {}, 0});
            piece.runs.back().text += character;
            piece.runs.back().bytes += bytes;
            piece.runs.back().width += width;
            piece.width += width;
        });
    }
    return pieces;
}

void PdfText::_append(Line &line, const Token &token)
{
    for (const Run &run : token.runs) {
        // Neighbouring runs in one font are drawn as one.
        if (!line.runs.empty() && line.runs.back().font == run.font) {
            Run &last = line.runs.back();
            last.text += run.text;
            last.bytes += run.bytes;
            last.width += run.width;
        } else {
            line.runs.push_back(run);
        }
    }
    line.width += token.width;
}

QSizeF PdfText::layout(double maxWidth)
{
    _lines.clear();
    for (const std::vector<Token> &tokens : _paragraphs) {
        Line line;
        std::vector<const Token *> pendingSpaces;
        for (const Token &token : tokens) {
            // Spaces at a line start are dropped. Spaces before a word wait until it is known
            // whether the word fits; if it wraps, they are discarded, and trailing spaces at a
            // paragraph end are never added.
            if (token.space) {
                if (!line.runs.empty())
                    pendingSpaces.push_back(&token);
                continue;
            }
            // The pieces of a broken word are placed like words, with no spaces between them.
            const std::vector<Token> words = token.width > maxWidth ? _breakWord(token, maxWidth) : std::vector{token};
            for (const Token &word : words) {
                double spaces = 0;
                for (const Token *space : pendingSpaces)
                    spaces += space->width;
                if (!line.runs.empty() && line.width + spaces + word.width > maxWidth) {
                    _lines.push_back(std::move(line));
                    line = Line{};
                } else {
                    for (const Token *space : pendingSpaces)
                        _append(line, *space);
                }
                pendingSpaces.clear();
                _append(line, word);
            }
        }
        // Every paragraph yields at least one line, so an empty source line keeps its height.
        _lines.push_back(std::move(line));
    }
    _width = 0;
    for (const Line &line : _lines)
        _width = std::max(_width, line.width);
    return {_width, lineHeight() * double(_lines.size())};
}

void PdfText::paint(PdfPainter &painter, QPointF topLeft) const
{
    // The first baseline lies one ascent below the top: 0.931 × 9 = 8.379 points.
    double baseline = topLeft.y() + ascent * _style.size;
    for (const Line &line : _lines) {
        double x = topLeft.x();
        // Alignment is within the widest laid-out line, not within `maxWidth`.
        if (_alignment & Qt::AlignHCenter)
            x += (_width - line.width) / 2;
        else if (_alignment & Qt::AlignRight)
            x += _width - line.width;
        for (const Run &run : line.runs) {
            painter.drawText(x, baseline, run.font, _style.size, _style.color, run.bytes);
            x += run.width;
        }
        baseline += lineHeight();
    }
}

PdfElements PdfText::split()
{
    // Text of one line cannot be broken.
    if (_lines.size() < 2)
        return {};
    PdfElements pieces;
    for (const Line &line : _lines) {
        QString text;
        for (const Run &run : line.runs)
            text += run.text;
        // Each line becomes a new text element built from the characters of its runs.
        pieces.push_back(std::make_unique<PdfText>(_document, text, _style, _alignment));
    }
    return pieces;
}
