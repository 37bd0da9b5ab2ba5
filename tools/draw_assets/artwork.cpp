#include "artwork.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <functional>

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

// The palette of a picture drawn with a few inks on white: each colour covering a sizeable share of
// the pixels is an ink, and the antialiased edges between two inks are blends of that pair, so the
// palette holds the inks and evenly spaced blends of every pair of them.
QList<QRgb> inkBlendPalette(const QImage &opaque)
{
    constexpr int paletteSize = 256;
    constexpr double inkShare = 0.005;
    QHash<QRgb, int> counts;
    for (int y = 0; y < opaque.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            ++counts[line[x]];
    }
    QList<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), std::greater<>());

    QList<QRgb> inks;
    const double pixels = double(opaque.width()) * opaque.height();
    for (const auto &[count, colour] : std::as_const(byCount)) {
        // With n inks, n * (n - 1) / 2 pairs must share the rest of the palette.
        if (count < inkShare * pixels || inks.size() == 8)
            break;
        inks.append(colour);
    }
    QList<QRgb> palette = inks;
    const qsizetype pairs = inks.size() * (inks.size() - 1) / 2;
    const qsizetype steps = pairs > 0 ? (paletteSize - inks.size()) / pairs : 0;
    for (qsizetype a = 0; a < inks.size(); ++a) {
        for (qsizetype b = a + 1; b < inks.size(); ++b) {
            for (qsizetype step = 1; step <= steps; ++step) {
                const double t = double(step) / double(steps + 1);
                const auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
                palette.append(qRgb(mix(qRed(inks[a]), qRed(inks[b])), mix(qGreen(inks[a]), qGreen(inks[b])),
                                    mix(qBlue(inks[a]), qBlue(inks[b]))));
            }
        }
    }
    return palette;
}

} // namespace

QImage renderArtwork(const Artwork &artwork)
{
    const bool print = !artwork.printSize.isEmpty();
    QImage image(print ? artwork.printSize : artwork.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(print ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        if (print)
            painter.scale(double(image.width()) / artwork.size.width(), double(image.height()) / artwork.size.height());
        artwork.draw(painter, QRectF(QPointF(0, 0), QSizeF(artwork.size)));
    }
    if (print) {
        const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
        return opaque.convertToFormat(QImage::Format_Indexed8, inkBlendPalette(opaque));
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
