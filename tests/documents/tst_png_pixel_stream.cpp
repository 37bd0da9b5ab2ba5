#include "documents/pdf/pdf_document.h"
#include "documents/pdf/png_pixel_stream.h"
#include "pdf_reader.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

// PNG images go into documents with the file's own compressed stream where a PDF image can take it,
// and decoded otherwise; either way the page shows the file's pixels. Files that are not well formed
// are never taken as they are.
class TestPngPixelStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesShowTheFilesPixels_data();
    void pagesShowTheFilesPixels();
    void malformedFilesAreNotTakenAsTheyAre_data();
    void malformedFilesAreNotTakenAsTheyAre();
};

namespace {

constexpr int pixelsPerInch = 72; // one pixel per point: the rendering lines up with the file's pixels

// A picture with sharp edges and a gradient, so that each row's PNG filter differs from the next; large
// enough that the renderer's smoothing of its edges weighs little.
QImage picture()
{
    QImage image(240, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 240, 0);
    gradient.setColorAt(0, QColor(0xFF, 0x98, 0x00));
    gradient.setColorAt(1, QColor(0x1A, 0x23, 0x7E));
    painter.fillRect(QRect(16, 16, 208, 32), gradient);
    painter.fillRect(QRect(40, 56, 48, 32), Qt::black);
    painter.fillRect(QRect(120, 56, 80, 24), QColor(0x4C, 0xAF, 0x50));
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-page document with the image drawn at one point per pixel in the top-left corner.
QByteArray documentWith(const QByteArray &file, QSize size)
{
    PdfDocument document;
    HPDF_Page page = document.addPage();
    // A page of whole points, so that its pixels and the image's line up.
    HPDF_Page_SetWidth(page, 300);
    HPDF_Page_SetHeight(page, 300);
    HPDF_Image image = document.loadPng(file);
    HPDF_Page_DrawImage(page, image, 0, HPDF_REAL(300 - size.height()), HPDF_REAL(size.width()),
                        HPDF_REAL(size.height()));
    document.check("HPDF_Page_DrawImage");
    return document.save();
}

// Mean difference per channel between the image over white and the top-left corner of the page.
double meanDifference(const QImage &image, const QImage &page)
{
    QImage overWhite(image.size(), QImage::Format_RGB32);
    overWhite.fill(Qt::white);
    QPainter(&overWhite).drawImage(0, 0, image);
    qint64 difference = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = overWhite.pixel(x, y);
            const QRgb seen = page.pixel(x, y);
            difference += qAbs(qRed(expected) - qRed(seen)) + qAbs(qGreen(expected) - qGreen(seen))
                          + qAbs(qBlue(expected) - qBlue(seen));
        }
    }
    return double(difference) / (3.0 * image.width() * image.height());
}

} // namespace

void TestPngPixelStream::pagesShowTheFilesPixels_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("takenAsItIs");
    const QImage rgb = picture();
    QImage translucent = rgb.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 80; ++x)
        translucent.setPixel(x, 0, qRgba(0, 0, 0, 0));
    // clang-format off
    QTest::newRow("palette") << rgb.convertToFormat(QImage::Format_Indexed8) << true;
    QTest::newRow("grey") << rgb.convertToFormat(QImage::Format_Grayscale8) << true;
    QTest::newRow("RGB") << rgb << true;
    QTest::newRow("with an alpha channel") << translucent << false;
    // clang-format on
}

void TestPngPixelStream::pagesShowTheFilesPixels()
{
    QFETCH(QImage, image);
    QFETCH(bool, takenAsItIs);
    const QByteArray file = png(image);
    const std::optional<PngPixelStream> stream = pngPixelStream(file);
    QCOMPARE(stream.has_value(), takenAsItIs);
    if (stream) {
        QCOMPARE(QSize(stream->width, stream->height), image.size());
        QVERIFY(!stream->deflated.isEmpty());
    }

    const QByteArray pdf = documentWith(file, image.size());
    const PdfReader reader(pdf);
    QString report;
    QVERIFY2(reader.checkPasses(&report), qPrintable(report));
    const QList<PdfReader::Image> images = reader.images();
    QVERIFY(!images.isEmpty());
    QCOMPARE(images.at(0).pixels, image.size());
    const QImage page = reader.render(pixelsPerInch).convertToFormat(QImage::Format_RGB32);
    const double difference = meanDifference(image, page);
    QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
    // Taken as it is, the image is stored in fewer bytes than its pixels.
    if (takenAsItIs)
        QVERIFY2(pdf.size() < image.width() * image.height(), qPrintable(QString::number(pdf.size())));
}

void TestPngPixelStream::malformedFilesAreNotTakenAsTheyAre_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = png(picture().convertToFormat(QImage::Format_Indexed8));
    const qsizetype header = 8 + 8; // signature, then the first chunk's length and type
    QByteArray interlaced = good;
    interlaced[header + 12] = 1;
    QByteArray hugeChunk = good;
    hugeChunk[header + 13 + 4 + 0] = '\x7f'; // the second chunk claims two gigabytes
    // clang-format off
    QTest::newRow("not a PNG") << QByteArray("GIF89a not at all");
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("interlaced flag") << interlaced;
    QTest::newRow("chunk running past the end") << hugeChunk;
    QTest::newRow("empty") << QByteArray();
    // clang-format on
}

void TestPngPixelStream::malformedFilesAreNotTakenAsTheyAre()
{
    QFETCH(QByteArray, file);
    QCOMPARE(pngPixelStream(file).has_value(), false);
}

QTEST_MAIN(TestPngPixelStream)
#include "tst_png_pixel_stream.moc"
