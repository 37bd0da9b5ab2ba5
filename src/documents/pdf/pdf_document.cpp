#include "documents/pdf/pdf_document.h"

#include "documents/pdf/pdf_error.h"
#include "documents/pdf/png_pixel_stream.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryFile>
#include <map>
#include <memory>

namespace {

// Packaged with the app; only documents holding text outside WinAnsi load them.
const QString unicodeFontResources[] = {
    QStringLiteral(":/fonts/DejaVuSans.ttf"),
    QStringLiteral(":/fonts/DejaVuSans-Bold.ttf"),
};

// The writer reads fonts from files only: each packaged face is copied once to a temporary file that
// lives as long as the process.
QString unicodeFontFile(int face)
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryFile> copies[2];
    const QMutexLocker lock(&mutex);
    if (!copies[face]) {
        QFile resource(unicodeFontResources[face]);
        copies[face].reset(QTemporaryFile::createNativeFile(resource));
        if (!copies[face])
            throw AssetError(QStringLiteral("Unicode font not copied out of %1: %2")
                                 .arg(unicodeFontResources[face], resource.errorString()));
    }
    return copies[face]->fileName();
}

int index(PdfFontWeight weight)
{
    return weight == PdfFontWeight::Bold ? 1 : 0;
}

// The writer names only the filters it applies itself; a stream stored already compressed names its
// filter here, at the end of its dictionary.
HPDF_STATUS writeFlateFilter(HPDF_Dict, HPDF_Stream out)
{
    return HPDF_Stream_WriteStr(out, "/Filter /FlateDecode\012");
}

// Replaces the decoded pixels the writer keeps for `image` with the PNG file's own compressed stream,
// when both describe the same pixels. The writer has no call for this: it goes through its object
// layer, as its own JPEG loading does.
void storeCompressed(HPDF_Image image, const PngPixelStream &pixels)
{
    if (int(HPDF_Image_GetWidth(image)) != pixels.width || int(HPDF_Image_GetHeight(image)) != pixels.height
        || int(HPDF_Image_GetBitsPerComponent(image)) != pixels.bitsPerComponent
        || HPDF_Dict_GetItem(image, "SMask", HPDF_OCLASS_DICT))
        return;
    HPDF_Dict parameters = HPDF_Dict_New(image->mmgr);
    if (!parameters)
        return;
    HPDF_Dict_AddNumber(parameters, "Predictor", 15); // each row names its own PNG filter
    HPDF_Dict_AddNumber(parameters, "Colors", pixels.colors);
    HPDF_Dict_AddNumber(parameters, "BitsPerComponent", pixels.bitsPerComponent);
    HPDF_Dict_AddNumber(parameters, "Columns", pixels.width);
    HPDF_Dict_Add(image, "DecodeParms", parameters);
    HPDF_MemStream_FreeData(image->stream);
    HPDF_Stream_Write(image->stream, reinterpret_cast<const HPDF_BYTE *>(pixels.deflated.constData()),
                      HPDF_UINT(pixels.deflated.size()));
    image->filter = HPDF_STREAM_FILTER_NONE;
    image->write_fn = writeFlateFilter;
}

} // namespace

struct PdfDocument::State
{
    HPDF_Doc doc = nullptr;
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = HPDF_OK;
    int pages = 0;
    HPDF_Font standardFonts[2] = {nullptr, nullptr};
    HPDF_Font unicodeFonts[2] = {nullptr, nullptr};
    bool utfEncodings = false;
    std::map<int, HPDF_ExtGState> fillAlphas; // by alpha in 1/255
};

void PdfDocument::_onError(HPDF_STATUS error, HPDF_STATUS detail, void *state)
{
    // Only recorded here: throwing through the C library would skip its own clean-up.
    auto *s = static_cast<State *>(state);
    if (s->error == HPDF_OK) {
        s->error = error;
        s->detail = detail;
    }
}

PdfDocument::PdfDocument() : _state(std::make_unique<State>())
{
    _state->doc = HPDF_New(&PdfDocument::_onError, _state.get());
    if (!_state->doc)
        throw PdfError(HPDF_FAILD_TO_ALLOC_MEM, 0, QStringLiteral("HPDF_New"));
    // Page contents are deflated; images are not: the writer would deflate them afresh in every document
    // at a fixed level that costs more than the rest of an invoice. PNG images keep the file's own
    // compressed stream instead (loadPng).
    HPDF_SetCompressionMode(_state->doc, HPDF_COMP_TEXT | HPDF_COMP_METADATA);
    check("HPDF_SetCompressionMode");
}

PdfDocument::~PdfDocument()
{
    if (_state && _state->doc)
        HPDF_Free(_state->doc);
}

PdfDocument::PdfDocument(PdfDocument &&other) noexcept = default;

PdfDocument &PdfDocument::operator=(PdfDocument &&other) noexcept
{
    if (this != &other) {
        if (_state && _state->doc)
            HPDF_Free(_state->doc);
        _state = std::move(other._state);
    }
    return *this;
}

void PdfDocument::check(const char *operation) const
{
    if (_state->error == HPDF_OK)
        return;
    const PdfError error(_state->error, _state->detail, QString::fromLatin1(operation));
    _state->error = HPDF_OK;
    _state->detail = HPDF_OK;
    HPDF_ResetError(_state->doc);
    throw error;
}

HPDF_Page PdfDocument::addPage()
{
    HPDF_Page page = checked(HPDF_AddPage(_state->doc), "HPDF_AddPage");
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    check("HPDF_Page_SetSize");
    ++_state->pages;
    return page;
}

int PdfDocument::pageCount() const
{
    return _state->pages;
}

HPDF_Font PdfDocument::standardFont(PdfFontWeight weight)
{
    HPDF_Font &font = _state->standardFonts[index(weight)];
    if (!font) {
        const char *name = weight == PdfFontWeight::Bold ? "Helvetica-Bold" : "Helvetica";
        font = checked(HPDF_GetFont(_state->doc, name, "WinAnsiEncoding"), "HPDF_GetFont");
    }
    return font;
}

HPDF_Font PdfDocument::unicodeFont(PdfFontWeight weight)
{
    HPDF_Font &font = _state->unicodeFonts[index(weight)];
    if (font)
        return font;
    const QByteArray file = QFile::encodeName(unicodeFontFile(index(weight)));
    if (!_state->utfEncodings) {
        HPDF_UseUTFEncodings(_state->doc);
        check("HPDF_UseUTFEncodings");
        _state->utfEncodings = true;
    }
    const char *name =
        checked(HPDF_LoadTTFontFromFile(_state->doc, file.constData(), HPDF_TRUE), "HPDF_LoadTTFontFromFile");
    font = checked(HPDF_GetFont(_state->doc, name, "UTF-8"), "HPDF_GetFont");
    return font;
}

HPDF_Image PdfDocument::loadPng(const QByteArray &bytes)
{
    try {
        // Decoded in full even when its compressed stream is what gets stored: a damaged file fails here.
        HPDF_Image image =
            checked(HPDF_LoadPngImageFromMem(_state->doc, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                             HPDF_UINT(bytes.size())),
                    "HPDF_LoadPngImageFromMem");
        if (const std::optional<PngPixelStream> pixels = pngPixelStream(bytes)) {
            storeCompressed(image, *pixels);
            check("storing the PNG stream");
        }
        return image;
    } catch (const PdfError &error) {
        throw AssetError(QStringLiteral("PNG image not decoded: %1").arg(QString::fromUtf8(error.what())));
    }
}

HPDF_ExtGState PdfDocument::fillAlpha(double alpha)
{
    const int key = qRound(alpha * 255);
    auto found = _state->fillAlphas.find(key);
    if (found != _state->fillAlphas.end())
        return found->second;
    HPDF_ExtGState state = checked(HPDF_CreateExtGState(_state->doc), "HPDF_CreateExtGState");
    HPDF_ExtGState_SetAlphaFill(state, HPDF_REAL(key / 255.0));
    check("HPDF_ExtGState_SetAlphaFill");
    _state->fillAlphas.emplace(key, state);
    return state;
}

QByteArray PdfDocument::save()
{
    HPDF_SaveToStream(_state->doc);
    check("HPDF_SaveToStream");
    HPDF_UINT32 size = HPDF_GetStreamSize(_state->doc);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    HPDF_ResetStream(_state->doc);
    check("HPDF_ResetStream");
    HPDF_ReadFromStream(_state->doc, reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size);
    check("HPDF_ReadFromStream");
    bytes.truncate(qsizetype(size));
    return bytes;
}
