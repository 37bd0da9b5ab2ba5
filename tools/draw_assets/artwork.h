#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// One packaged picture: its file name in assets/, its pixel size and the routine that paints it
// on a transparent canvas of that size.
struct Artwork
{
    QString fileName;
    QSize size;
    void (*draw)(QPainter &painter, const QRectF &canvas);
};

QImage renderArtwork(const Artwork &artwork);

// Writes a plain 8-bit RGBA PNG with nothing but its pixels. libharu reads the invoice logo with
// libpng and gives up on any warning, so the files carry no text, colour-profile, gamma or
// resolution chunks.
bool writeArtwork(const QImage &image, const QString &path, QString *error);
