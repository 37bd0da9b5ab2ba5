#pragma once

#include <QByteArray>
#include <QSize>

// A PNG image decoded and compressed once, then placed into any number of documents as it is: a bulk
// download puts the same logo into a thousand invoices, and decoding and compressing it for each one
// cost more than all the rest of the document.
class PdfImageData
{
public:
    // Throws AssetError when `png` is not a PNG image.
    static PdfImageData fromPng(const QByteArray &png);

    QSize size() const { return _size; }
    // The colours, 8-bit RGB rows top to bottom, zlib-compressed (what FlateDecode reads).
    const QByteArray &color() const { return _color; }
    // The opacity, 8-bit grey rows, zlib-compressed; empty for an opaque image.
    const QByteArray &alpha() const { return _alpha; }

private:
    QSize _size;
    QByteArray _color;
    QByteArray _alpha;
};
