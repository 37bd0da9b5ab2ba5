#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <variant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

// One cell of a written sheet: empty, a number (stored as a number) or a text.
using XlsxCell = std::variant<std::monostate, double, QString>;

// A workbook of one sheet written row by row: a bold header row that stays in view when the rows scroll,
// then the data rows; each column as wide as its longest content (within reason). Only one row is held in
// memory at a time, so a hundred thousand rows cost little. Throws std::runtime_error on any failure.
// Numbers and widths are written with a decimal point whatever the user's locale: the library prints them
// with the C library, and the file format knows no other separator.
class XlsxSheetWriter
{
public:
    XlsxSheetWriter(const QString &sheetName, const QStringList &header);
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    void addRow(const QList<XlsxCell> &cells);
    // The finished workbook's bytes; the writer takes no more rows.
    QByteArray finish();

private:
    void _measure(int column, qsizetype characters);

    // libxlsxwriter only writes files: the workbook goes to a private folder that goes away with the writer.
    QTemporaryDir _folder;
    lxw_workbook *_workbook = nullptr;
    lxw_worksheet *_sheet = nullptr;
    unsigned _nextRow = 0;
    std::vector<qsizetype> _widths; // in characters, per column
};
