#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace devserver {

using CellValue = std::variant<std::monostate, std::string, double>;

// A workbook written row by row with libxlsxwriter: each sheet starts with a bold header row.
class XlsxWriter
{
public:
    // `constantMemory` keeps only one row in memory (strings are then written inline, not shared).
    explicit XlsxWriter(const std::filesystem::path &file, bool constantMemory = false);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    void addSheet(const std::string &name, const std::vector<std::string> &header,
                  const std::vector<double> &columnWidths = {});
    void addRow(const std::vector<CellValue> &cells);
    // Writes the file; throws std::runtime_error when it cannot.
    void close();

private:
    lxw_workbook *_workbook = nullptr;
    lxw_worksheet *_sheet = nullptr;
    lxw_format *_bold = nullptr;
    unsigned _nextRow = 0;
};

// The bytes of a workbook that `fill` writes (through a temporary file, libxlsxwriter's only output).
std::string xlsxBytes(const std::function<void(XlsxWriter &)> &fill, bool constantMemory = false);

} // namespace devserver
