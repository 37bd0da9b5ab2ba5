#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

// Reads a PDF back with poppler-utils and qpdf, as a person checking the file would.
class PdfReader
{
public:
    struct Word
    {
        QString text;
        QRectF box; // points, from the page's top-left corner
        int page = 0;
    };

    struct Image
    {
        int page = 0;
        QString type; // "image", or "smask" for an alpha mask
        QSize pixels;
        QString color; // "rgb", "gray", "index", ...
        int xPpi = 0;  // pixels per inch as drawn
    };

    explicit PdfReader(const QByteArray &pdf);

    bool isValid() const { return _valid; }
    // pdftotext -layout
    QString layoutText() const;
    // pdffonts, one line per font after the heading
    QStringList fonts() const;
    // qpdf --check: exit code 0 and its report
    bool checkPasses(QString *report) const;
    int pageCount() const;
    // pdftotext -bbox: every word with its box
    QList<Word> words() const;
    // pdfimages -list: every image drawn, with its masks
    QList<Image> images() const;
    // Page 1 rasterised by pdftoppm
    QImage render(int dpi) const;
    // Renders page 1 as PNG into TALLYVANE_SCREENSHOT_DIR when it is set.
    void saveRendering(const QString &name) const;

private:
    QString _run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const;

    QTemporaryDir _dir;
    QString _path;
    bool _valid = false;
};
