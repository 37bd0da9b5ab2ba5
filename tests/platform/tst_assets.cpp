#include "platform/app_icon.h"
#include "platform/assets.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QFontInfo>
#include <QPixmapCache>
#include <QTest>
#include <algorithm>

// The packaged artwork, read back through the asset paths the screens use.
class TestAssets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryPackagedImage_data();
    void readsEveryPackagedImage();
    void unknownAssetIsEmpty();
    void preloadedImageIsTheSameImage_data();
    void preloadedImageIsTheSameImage();
    void applicationIconAtEverySize();
    void iconFontDrawsItsGlyphs();
};

void TestAssets::readsEveryPackagedImage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("logo") << QStringLiteral("assets/logo.png") << QSize(600, 220);
    QTest::newRow("error") << QStringLiteral("assets/error.png") << QSize(384, 300);
    QTest::newRow("empty states") << QStringLiteral("assets/empty_states.png") << QSize(384, 300);
    QTest::newRow("no network") << QStringLiteral("assets/no_network.png") << QSize(512, 400);
    QTest::newRow("spreadsheet") << QStringLiteral("assets/excel_img.png") << QSize(128, 128);
    QTest::newRow("issuer logo") << QStringLiteral("assets/vantelco-Logo.png") << QSize(300, 120);
}

void TestAssets::readsEveryPackagedImage()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // The first read decodes, the second comes from the cache: both give the packaged file's pixels, as Qt's
    // own reader decodes them from the resource.
    QPixmapCache::clear();
    const QImage packaged = QImage(QStringLiteral(":/") + path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(packaged.size(), size);
    for (int read = 0; read < 2; ++read) {
        const QPixmap pixmap = Assets::pixmap(path);
        QCOMPARE(pixmap.size(), size);
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), packaged);
    }
    // Scaling keeps the aspect ratio at the screen's density.
    const QPixmap scaled = Assets::scaledToWidth(path, 100, 2.0);
    QCOMPARE(scaled.deviceIndependentSize().width(), 100.0);
    QCOMPARE(scaled.height(), qRound(200.0 * size.height() / size.width()));
}

void TestAssets::unknownAssetIsEmpty()
{
    QVERIFY(Assets::pixmap(QStringLiteral("assets/missing.png")).isNull());
}

void TestAssets::preloadedImageIsTheSameImage_data()
{
    QTest::addColumn<bool>("waitForDecoding");
    QTest::newRow("decoded before it is asked for") << true;
    QTest::newRow("asked for right away") << false;
}

// Decoded on a worker, the logo is the image decoded on the spot, pixel for pixel; shown at its near size
// it gets the ratio that gives it that width, and the pixmap scaled from it afterwards stays right.
void TestAssets::preloadedImageIsTheSameImage()
{
    QFETCH(bool, waitForDecoding);
    QPixmapCache::clear();
    const QString logo = QStringLiteral("assets/logo.png");
    const QImage onTheSpot = Assets::pixmap(logo).toImage();
    QPixmapCache::clear();

    QFuture<void> decoding = Assets::preload({logo, QStringLiteral("assets/missing.png")});
    if (waitForDecoding)
        decoding.waitForFinished();
    const QPixmap splash = Assets::scaledToWidth(logo, 296, 2.0);
    QImage shown = splash.toImage();
    shown.setDevicePixelRatio(1.0);
    QCOMPARE(shown, onTheSpot);
    QCOMPARE(splash.deviceIndependentSize().width(), 296.0);
    QVERIFY(Assets::pixmap(QStringLiteral("assets/missing.png")).isNull());
    decoding.waitForFinished();

    const QPixmap fitted = Assets::scaledToFit(logo, QSize(300, 55), 2.0);
    QCOMPARE(fitted.devicePixelRatio(), 2.0);
    QCOMPARE(fitted.deviceIndependentSize().toSize(), QSize(150, 55));
    QCOMPARE(splash.deviceIndependentSize().width(), 296.0); // the page showing it is left as it was
    QPixmapCache::clear();
}

// The window's icon: each size drawn for itself, the orange tile inside a transparent margin.
void TestAssets::applicationIconAtEverySize()
{
    const QIcon icon = applicationIcon();
    const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, expected);
    for (const QSize &size : expected) {
        const QImage image = icon.pixmap(size, 1.0).toImage();
        QCOMPARE(image.size(), size);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QRgb tile = image.pixel(size.width() / 2, size.height() * 15 / 100);
        QCOMPARE(qAlpha(tile), 255);
        QVERIFY2(qRed(tile) > 200 && qBlue(tile) < 80, qPrintable(QColor(tile).name()));
    }
}

// The embedded icon font, registered from the resources by a worker while the test asks for it: a glyph
// comes out of that font, not a fallback, and leaves ink.
void TestAssets::iconFontDrawsItsGlyphs()
{
    Icons::preload();
    const QFont font = Icons::font(24);
    QVERIFY(!font.family().isEmpty());
    QCOMPARE(QFontInfo(font).family(), font.family());
    const QImage glyph = Icons::pixmap(MaterialIcons::person, Qt::black, 24, 1.0).toImage();
    int inked = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x)
            inked += qAlpha(glyph.pixel(x, y)) > 128 ? 1 : 0;
    }
    QVERIFY2(inked > 24 * 24 / 10, qPrintable(QString::number(inked)));
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
