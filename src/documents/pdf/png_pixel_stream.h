#pragma once

#include <QByteArray>
#include <optional>

// The pixels of a PNG file as the file itself compresses them: its image data chunks joined, which a
// PDF reader inflates and un-filters on its own (FlateDecode with the PNG predictors). Copying them
// costs nothing, where compressing the decoded pixels again would cost more than the rest of a page.
struct PngPixelStream
{
    int width = 0;
    int height = 0;
    int bitsPerComponent = 0;
    int colors = 0; // components per pixel: 1 for grey or a palette index, 3 for RGB
    QByteArray deflated;
};

// Nothing for a file whose stream a PDF image cannot take as it is (interlaced, 16 bits per channel,
// an alpha channel or a transparent colour) or that is not a well-formed PNG.
std::optional<PngPixelStream> pngPixelStream(const QByteArray &png);
