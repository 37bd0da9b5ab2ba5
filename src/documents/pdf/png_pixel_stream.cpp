/*
 * Checks a PNG file chunk by chunk and, when a PDF image can take its compressed stream as it is,
 * returns the header's size, bit depth and component count with every IDAT payload joined in file
 * order. The walk starts after the signature. IHDR must come before any other chunk, and the first
 * IEND ends the walk. A length that runs too far, an unusable header, a transparency chunk or
 * missing image data gives nothing.
 */
#include "documents/pdf/png_pixel_stream.h"

#include <QtEndian>

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype signatureSize = 8;

quint32 bigEndian32(const char *bytes)
{
    return qFromBigEndian<quint32>(bytes);
}

// Components per pixel of a colour type a PDF image stream can take: grey, RGB, palette.
std::optional<int> colorsOf(int colorType)
{
    // Colour types 4 and 6 carry alpha, and they fall to the default along with any unknown value.
    switch (colorType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    default: // with an alpha channel
        return std::nullopt;
    }
}

} // namespace

std::optional<PngPixelStream> pngPixelStream(const QByteArray &png)
{
    if (!png.startsWith(QByteArrayView(signature, signatureSize)))
        return std::nullopt;
    PngPixelStream pixels;
    bool header = false;
    // Each chunk needs at least 12 bytes: a 4-byte length, a 4-byte type and a 4-byte checksum
    // around its data. A shorter remainder ends the loop, and a file that never reaches IEND gives
    // nothing.
    for (qsizetype at = signatureSize; at + 12 <= png.size();) {
        const quint32 length = bigEndian32(png.constData() + at);
        const QByteArrayView type(png.constData() + at + 4, 4);
        const qsizetype data = at + 8;
        // This is the room left for data once the checksum is set aside. For example, in a 57-byte
        // file with data at 41 the room is 12, so an IHDR claiming 13 is refused. The loop's
        // condition keeps the room from going negative.
        if (length > quint32(png.size() - data - 4))
            return std::nullopt; // runs past the end
        if (type == "IHDR") {
            if (length != 13)
                return std::nullopt;
            const char *fields = png.constData() + data;
            const int bitDepth = quint8(fields[8]);
            const std::optional<int> colors = colorsOf(quint8(fields[9]));
            const bool interlaced = fields[12] != 0;
            if (!colors || bitDepth > 8 || interlaced)
                return std::nullopt;
            pixels.width = int(bigEndian32(fields));
            pixels.height = int(bigEndian32(fields + 4));
            pixels.bitsPerComponent = bitDepth;
            pixels.colors = *colors;
            header = true;
        } else if (!header || type == "tRNS") {
            return std::nullopt;
        } else if (type == "IDAT") {
            pixels.deflated.append(png.constData() + data, qsizetype(length));
        } else if (type == "IEND") {
            // A width or height with its top bit set turns negative through int and is refused
            // here along with zero.
            if (pixels.deflated.isEmpty() || pixels.width <= 0 || pixels.height <= 0)
                return std::nullopt;
            return pixels;
        }
        at = data + qsizetype(length) + 4; // past the checksum
    }
    return std::nullopt;
}
