/*
 * Decodes a PNG with QImage and splits its pixels into zlib streams. The colour stream is packed
 * RGB bytes, and the opacity stream is one byte per pixel, made only when the image has an alpha
 * channel. Both are in row order, top to bottom.
 */
#include "documents/pdf_image_data.h"

#include "documents/pdf_error.h"

#include <QImage>

namespace {

// zlib's format, as a PDF FlateDecode stream holds it: qCompress's output without its length prefix.
QByteArray deflate(const QByteArray &bytes)
{
    // The prefix is 4 bytes. Level 9 is qCompress's strongest compression, paid once per image.
    return qCompress(bytes, 9).sliced(4);
}

} // namespace

PdfImageData PdfImageData::fromPng(const QByteArray &png)
{
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull())
        throw AssetError(QStringLiteral("PNG image not decoded"));
    const bool hasAlpha = decoded.hasAlphaChannel();
    // RGBA8888 lays each pixel out as R, G, B, A in memory on any byte order, and the offsets 0 to
    // 3 below rely on that.
    const QImage image = decoded.convertToFormat(QImage::Format_RGBA8888); // straight, not premultiplied
    const int width = image.width();
    QByteArray color(qsizetype(width) * image.height() * 3, Qt::Uninitialized);
    // When the image is opaque this is empty, and alphaOut is never written through.
    QByteArray alpha(hasAlpha ? qsizetype(width) * image.height() : 0, Qt::Uninitialized);
    char *colorOut = color.data();
    char *alphaOut = alpha.data();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *pixel = image.constScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            *colorOut++ = char(pixel[0]);
            *colorOut++ = char(pixel[1]);
            *colorOut++ = char(pixel[2]);
            if (hasAlpha)
                *alphaOut++ = char(pixel[3]);
        }
    }
    PdfImageData data;
    data._size = image.size();
    data._color = deflate(color);
    if (hasAlpha)
        data._alpha = deflate(alpha);
    return data;
}
