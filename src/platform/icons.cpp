/*
 * Registers the embedded icon font once and draws its glyphs as fonts, pixmaps and icons. family()
 * caches the registered family name in a function-local static. Because its initialisation is
 * thread-safe, preload() can start it on a pool thread, and a UI-thread caller that arrives
 * meanwhile waits for that same initialisation. font() builds on family(), pixmap() on font(), and
 * icon() on pixmap().
 */
#include "platform/icons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QResource>
#include <QThreadPool>

namespace Icons {

namespace {

QString family()
{
    static const QString loaded = [] {
        // Registered from the resource's own bytes: registered by its file name, a font in the resources is
        // read whole into memory again by the first text drawn with it.
        const QResource resource(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        // An uncompressed resource is wrapped in place with fromRawData, without a copy. A
        // compressed one has to be inflated into a new buffer first.
        const QByteArray bytes =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The empty name from a failed registration is cached as well, so the registration is not
        // retried.
        return families.isEmpty() ? QString() : families.first();
    }();
    return loaded;
}

} // namespace

void preload()
{
    QThreadPool::globalInstance()->start([] {
        // Listing the families first makes the worker warm the system font database too, not just
        // the icon font.
        QFontDatabase::families();
        family();
    });
}

QFont font(int pixelSize)
{
    QFont result(family());
    result.setPixelSize(pixelSize);
    // With merging off, a code point the font lacks is not drawn with some other font's glyph.
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

QPixmap pixmap(char16_t codepoint, const QColor &color, int size, qreal devicePixelRatio)
{
    // The pixmap is backed by size × ratio physical pixels but laid out in `size` logical pixels.
    // For example, 24 at 2.0 gives a 48×48 image that draws 24 wide.
    QPixmap result(QSize(size, size) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(codepoint)));
    return result;
}

QIcon icon(char16_t codepoint, const QColor &color, int size)
{
    return QIcon(pixmap(codepoint, color, size));
}

} // namespace Icons
