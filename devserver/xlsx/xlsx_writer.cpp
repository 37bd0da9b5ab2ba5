/*
 * Writes .xlsx workbooks through libxlsxwriter. The constructor opens the workbook and creates one
 * bold format. addSheet starts a sheet with its widths and a bold header in row 0, and addRow
 * writes the following rows of that sheet. close(), or failing that the destructor, writes out the
 * file. Each library call runs under CNumericLocale. xlsxBytes fills a writer on a temporary file
 * and returns the file's bytes.
 */
#include "xlsx/xlsx_writer.h"

#include "platform/c_numeric_locale.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <xlsxwriter.h>

namespace devserver {

namespace {

// Turns a library status into std::runtime_error carrying the library's own message.
void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

// A fresh, unique path in the temporary folder; the caller removes the file.
std::filesystem::path temporaryPath()
{
    // mkstemp replaces the XXXXXX and creates the file in one step. The descriptor is closed
    // because the library opens the path itself.
    auto pattern = (std::filesystem::temp_directory_path() / "tallyvane-devserver-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file");
    close(fd);
    return pattern;
}

} // namespace

// Every call into the library is made with a point for decimals: run in-process (the tests), the server
// shares a process whose locale may be French, and the library prints numbers with the C library.
XlsxWriter::XlsxWriter(const std::filesystem::path &file, bool constantMemory)
{
    const CNumericLocale pointDecimals;
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    _workbook = workbook_new_opt(file.c_str(), &options);
    if (!_workbook)
        throw std::runtime_error("cannot start workbook " + file.string());
    // One bold format, shared by every header cell of every sheet.
    _bold = workbook_add_format(_workbook);
    format_set_bold(_bold);
}

XlsxWriter::~XlsxWriter()
{
    // Only when close() was not called; any error is dropped here, since a destructor cannot
    // throw.
    if (_workbook) {
        const CNumericLocale pointDecimals;
        workbook_close(_workbook);
    }
}

void XlsxWriter::addSheet(const std::string &name, const std::vector<std::string> &header,
                          const std::vector<double> &columnWidths)
{
    const CNumericLocale pointDecimals;
    _sheet = workbook_add_worksheet(_workbook, name.c_str());
    if (!_sheet)
        throw std::runtime_error("cannot add sheet " + name);
    // Widths apply from column A in order, with no format.
    for (lxw_col_t column = 0; column < columnWidths.size(); ++column)
        check(worksheet_set_column(_sheet, column, column, columnWidths[column], nullptr), "column width");
    for (lxw_col_t column = 0; column < header.size(); ++column)
        check(worksheet_write_string(_sheet, 0, column, header[column].c_str(), _bold), "header");
    // Data rows begin under the header.
    _nextRow = 1;
}

void XlsxWriter::addRow(const std::vector<CellValue> &cells)
{
    if (!_sheet)
        throw std::logic_error("addRow before addSheet");
    const CNumericLocale pointDecimals;
    for (lxw_col_t column = 0; column < cells.size(); ++column) {
        const auto &cell = cells[column];
        // A std::monostate cell writes nothing and leaves the cell empty.
        if (const auto *text = std::get_if<std::string>(&cell))
            check(worksheet_write_string(_sheet, _nextRow, column, text->c_str(), nullptr), "cell");
        else if (const auto *number = std::get_if<double>(&cell))
            check(worksheet_write_number(_sheet, _nextRow, column, *number, nullptr), "cell");
    }
    // The row advances even when no cell was written.
    ++_nextRow;
}

void XlsxWriter::close()
{
    // The pointer is cleared first, so the destructor will not close the workbook again even when
    // check throws.
    auto *workbook = _workbook;
    _workbook = nullptr;
    const CNumericLocale pointDecimals;
    check(workbook_close(workbook), "workbook");
}

std::string xlsxBytes(const std::function<void(XlsxWriter &)> &fill, bool constantMemory)
{
    const auto path = temporaryPath();
    // The temporary file is removed on every exit, including when fill or close throws. The
    // writer, declared later, is destroyed first.
    struct Cleanup
    {
        std::filesystem::path path;
        ~Cleanup() { std::filesystem::remove(path); }
    } cleanup{path};

    XlsxWriter writer(path, constantMemory);
    fill(writer);
    // The file is complete only after close, so it is read afterwards.
    writer.close();

    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file)
        throw std::runtime_error("cannot read back " + path.string());
    return std::move(bytes).str();
}

} // namespace devserver
