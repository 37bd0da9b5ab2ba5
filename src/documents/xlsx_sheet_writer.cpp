/*
 * Writes one sheet through XlsxLibrary's resolved functions into a file in the writer's temporary
 * folder, then reads that file back. The constructor starts a constant-memory workbook, writes the
 * bold header row and freezes it. addRow writes the next row and records each column's longest
 * text. finish turns those lengths into column widths, closes the workbook and returns its bytes.
 * Each method holds a CNumericLocale while it calls the library, and the destructor closes only a
 * workbook that finish did not.
 */
#include "documents/xlsx_sheet_writer.h"

#include "backend/number_text.h"
#include "documents/xlsx_library.h"
#include "platform/c_numeric_locale.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

constexpr double minimumWidth = 8;
constexpr double maximumWidth = 60;

void check(lxw_error error, const char *what)
{
    // The step's name comes first in the message, followed by the library's own text for the code.
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + " : " + XlsxLibrary::get().strerror(error));
}

QString workbookPath(const QTemporaryDir &folder)
{
    // The same path serves both to create the workbook and to read it back in finish.
    return folder.filePath(QStringLiteral("classeur.xlsx"));
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(const QString &sheetName, const QStringList &header)
{
    const CNumericLocale pointDecimals;
    const XlsxLibrary &xlsx = XlsxLibrary::get();
    if (!_folder.isValid())
        throw std::runtime_error("no temporary folder for the workbook: " + _folder.errorString().toStdString());
    const QByteArray path = QFile::encodeName(workbookPath(_folder));
    const QByteArray temporary = QFile::encodeName(_folder.path());
    lxw_workbook_options options{};
    // In constant-memory mode rows go to temporary files as they are written, and those files sit
    // in the same private folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(temporary.constData());
    _workbook = xlsx.workbookNewOpt(path.constData(), &options);
    if (!_workbook)
        throw std::runtime_error("workbook not started");
    _sheet = xlsx.workbookAddWorksheet(_workbook, sheetName.toUtf8().constData());
    if (!_sheet)
        throw std::runtime_error("sheet not added");
    lxw_format *bold = xlsx.workbookAddFormat(_workbook);
    xlsx.formatSetBold(bold);
    // Row 0 is the header, and its titles' lengths seed each column's width.
    for (int column = 0; column < header.size(); ++column) {
        check(xlsx.worksheetWriteString(_sheet, 0, lxw_col_t(column), header.at(column).toUtf8().constData(), bold),
              "header");
        _measure(column, header.at(column).size());
    }
    xlsx.worksheetFreezePanes(_sheet, 1, 0);
    // Data rows start at 1. Each addRow advances this once, even for a row of empty cells.
    _nextRow = 1;
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    if (_workbook) {
        const CNumericLocale pointDecimals;
        XlsxLibrary::get().workbookClose(_workbook);
    } // an unfinished workbook: its file goes with the folder
}

// Missing slots are zero-filled, so a column first seen at index 5 creates slots 0 to 5. Each slot
// keeps the largest length seen so far.
void XlsxSheetWriter::_measure(int column, qsizetype characters)
{
    if (size_t(column) >= _widths.size())
        _widths.resize(size_t(column) + 1, 0);
    _widths[size_t(column)] = std::max(_widths[size_t(column)], characters);
}

void XlsxSheetWriter::addRow(const QList<XlsxCell> &cells)
{
    if (!_workbook)
        throw std::logic_error("row added to a finished workbook");
    const CNumericLocale pointDecimals;
    const XlsxLibrary &xlsx = XlsxLibrary::get();
    // A cell's column is its position in the list. An empty (monostate) cell writes and measures
    // nothing but keeps its column's place.
    for (int column = 0; column < cells.size(); ++column) {
        const XlsxCell &cell = cells.at(column);
        if (const double *number = std::get_if<double>(&cell)) {
            check(xlsx.worksheetWriteNumber(_sheet, _nextRow, lxw_col_t(column), *number, nullptr), "cell");
            // A number is measured by the length of formatNumber's text for it.
            _measure(column, formatNumber(*number).size());
        } else if (const QString *text = std::get_if<QString>(&cell)) {
            check(xlsx.worksheetWriteString(_sheet, _nextRow, lxw_col_t(column), text->toUtf8().constData(), nullptr),
                  "cell");
            _measure(column, text->size());
        }
    }
    ++_nextRow;
}

QByteArray XlsxSheetWriter::finish()
{
    if (!_workbook)
        throw std::logic_error("workbook already finished");
    const CNumericLocale pointDecimals;
    const XlsxLibrary &xlsx = XlsxLibrary::get();
    for (size_t column = 0; column < _widths.size(); ++column) {
        // For example, a longest entry of 3 characters gives 5, which is raised to 8, and one of
        // 70 gives 72, which is held at 60.
        const double width = std::clamp(double(_widths[column]) + 2, minimumWidth, maximumWidth);
        check(xlsx.worksheetSetColumn(_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), "column width");
    }
    // The pointer is cleared before closing so that the destructor never closes the workbook
    // again, even when closing throws.
    lxw_workbook *workbook = std::exchange(_workbook, nullptr);
    check(xlsx.workbookClose(workbook), "workbook");
    QFile file(workbookPath(_folder));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("workbook not read back: " + file.errorString().toStdString());
    // The file stays on disk until the writer's QTemporaryDir is destroyed.
    return file.readAll();
}
