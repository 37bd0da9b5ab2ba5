#include "platform/assets.h"

#include <QTest>

// The packaged artwork, read back through the asset paths the screens use.
class TestAssets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryPackagedImage_data();
    void readsEveryPackagedImage();
    void unknownAssetIsEmpty();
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
    QCOMPARE(Assets::pixmap(path).size(), size);
    // A second read is the same image, and scaling keeps the aspect ratio at the screen's density.
    QCOMPARE(Assets::pixmap(path).toImage(), Assets::pixmap(path).toImage());
    const QPixmap scaled = Assets::scaledToWidth(path, 100, 2.0);
    QCOMPARE(scaled.deviceIndependentSize().width(), 100.0);
    QCOMPARE(scaled.height(), qRound(200.0 * size.height() / size.width()));
}

void TestAssets::unknownAssetIsEmpty()
{
    QVERIFY(Assets::pixmap(QStringLiteral("assets/missing.png")).isNull());
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
