#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// One packaged picture: its file name in assets/, the size of the canvas its routine paints on
// (transparent, one unit a pixel) and, for print artwork, the pixel size it is stored at.
struct Artwork
{
    QString fileName;
    QSize size;
    void (*draw)(QPainter &painter, const QRectF &canvas);
    // Empty: a straight RGBA picture of `size` for the screens. Otherwise the picture is printed on
    // white paper: painted scaled to this size over white and stored with a palette (see renderArtwork).
    QSize printSize = {};
};

// RGBA for screen artwork; for print artwork an opaque 8-bit palette image, which a PDF writer decodes
// and compresses several times faster than RGBA with its alpha as a separate mask.
QImage renderArtwork(const Artwork &artwork);

// Writes a plain 8-bit PNG (RGBA, or palette for print artwork) with nothing but its pixels. libharu
// reads the invoice logo with libpng and gives up on any warning, so the files carry no text,
// colour-profile, gamma or resolution chunks.
bool writeArtwork(const QImage &image, const QString &path, QString *error);
