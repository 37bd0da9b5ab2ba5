/*
 * Writes the PDF bytes once into a private temporary directory, then answers each question by
 * running a poppler-utils or qpdf command on that file and parsing its standard output. The
 * constructor sets _valid only when the directory exists, the file opens and every byte is
 * written; the query methods do not consult it. _run is the one path to the external tools: it
 * waits up to a minute and turns a crash into exit code -1. Scratch output such as the rendered
 * page goes into the same QTemporaryDir, which removes it together with the document when the
 * reader is destroyed.
 */
#include "pdf_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

PdfReader::PdfReader(const QByteArray &pdf)
{
    // _dir is already built here because the header declares it before _path and _valid.
    _path = _dir.filePath(QStringLiteral("document.pdf"));
    QFile file(_path);
    // Comparing the count written with pdf.size() makes a short write leave the reader invalid,
    // not just a failed open.
    _valid = _dir.isValid() && file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

QString PdfReader::_run(const QString &program, const QStringList &arguments, int *exitCode) const
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfReader::layoutText() const
{
    return _run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), _path, QStringLiteral("-")});
}

QStringList PdfReader::fonts() const
{
    QStringList lines = _run(QStringLiteral("pdffonts"), {_path}).split(u'\n', Qt::SkipEmptyParts);
    // pdffonts prints a heading line and a rule line before the fonts; SkipEmptyParts has already
    // dropped blank lines, so mid(2) leaves only font lines.
    return lines.mid(2); // heading and rule
}

bool PdfReader::checkPasses(QString *report) const
{
    int exitCode = -1;
    *report = _run(QStringLiteral("qpdf"), {QStringLiteral("--check"), _path}, &exitCode);
    return exitCode == 0;
}

int PdfReader::pageCount() const
{
    const QString info = _run(QStringLiteral("pdfinfo"), {_path});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    // Gives -1 when no "Pages:" line is found, for example when pdfinfo could not run.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QList<PdfReader::Word> PdfReader::words() const
{
    const QString html = _run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), _path, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    // Splitting on "<page " leaves the document preamble in chunk 0, so chunk p holds the words of
    // page p and page numbers start at 1.
    const QStringList pages = html.split(page);
    for (qsizetype p = 1; p < pages.size(); ++p) {
        auto matches = word.globalMatch(pages.at(p));
        while (matches.hasNext()) {
            const auto m = matches.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            // Boxes come straight from the xMin/yMin/xMax/yMax attributes, in points measured from
            // the page's top-left corner.
            words.append(Word{text, QRectF(topLeft, bottomRight), int(p)});
        }
    }
    return words;
}

QList<PdfReader::Image> PdfReader::images() const
{
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines =
        _run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), _path}).split(u'\n', Qt::SkipEmptyParts);
    QList<Image> images;
    for (const QString &line : lines.mid(2)) { // heading and rule
        const QStringList cells = line.split(u' ', Qt::SkipEmptyParts);
        // Lines with fewer than 13 cells are skipped; cell 12 is x-ppi in the column list above,
        // and cells 0, 2, 3, 4 and 5 are page, type, width, height and color.
        if (cells.size() < 13)
            continue;
        images.append(Image{cells.at(0).toInt(), cells.at(2), QSize(cells.at(3).toInt(), cells.at(4).toInt()),
                            cells.at(5), cells.at(12).toInt()});
    }
    return images;
}

QImage PdfReader::render(int dpi) const
{
    const QString base = _dir.filePath(QStringLiteral("page"));
    // Only page 1 is rasterised, and -singlefile drops the page-number suffix, so the image is
    // always base + ".png".
    _run(QStringLiteral("pdftoppm"),
         {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), _path, base});
    return QImage(base + QStringLiteral(".png"));
}

void PdfReader::saveRendering(const QString &name) const
{
    // Without TALLYVANE_SCREENSHOT_DIR nothing is written, so test runs leave no files by default.
    const QString dir = qEnvironmentVariable("TALLYVANE_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    _run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                                      QStringLiteral("-singlefile"), _path, dir + u'/' + name});
}
