#include "artwork.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace {

constexpr int pngSignatureSize = 8;

// Keeps the critical chunks only (IHDR, IDAT, IEND): Qt adds a pHYs chunk of its own, and nothing
// but the pixels is wanted in the packaged files.
QByteArray criticalChunksOnly(const QByteArray &png)
{
    QByteArray result = png.left(pngSignatureSize);
    qsizetype offset = pngSignatureSize;
    while (offset + 12 <= png.size()) {
        const auto length = qFromBigEndian<quint32>(png.constData() + offset);
        const qsizetype chunkSize = 12 + qsizetype(length); // length, type, data, CRC
        // Bit 5 of the first type letter clear (upper case) marks a critical chunk.
        const bool critical = (png.at(offset + 4) & 0x20) == 0;
        if (critical)
            result += png.mid(offset, chunkSize);
        offset += chunkSize;
    }
    return result;
}

} // namespace

QImage renderArtwork(const Artwork &artwork)
{
    QImage image(artwork.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        artwork.draw(painter, QRectF(QPointF(0, 0), QSizeF(artwork.size)));
    }
    // Straight alpha: PNG stores unpremultiplied 8-bit channels.
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeArtwork(const QImage &image, const QString &path, QString *error)
{
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // Qt maps PNG quality 0 to the strongest zlib compression.
    if (!image.save(&encoded, "PNG", 0)) {
        *error = QStringLiteral("PNG encoding failed");
        return false;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(criticalChunksOnly(encoded.data())) < 0) {
        *error = file.errorString();
        return false;
    }
    return true;
}
