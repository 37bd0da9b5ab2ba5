#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct Cell
{
    enum class Kind { Empty, Text, Number, Boolean, Error };
    Kind kind = Kind::Empty;
    std::string text;  // Text, Error
    double number = 0; // Number, Boolean (0 or 1)

    bool isBlank() const;
};

struct SheetRow
{
    int number = 0;          // as the spreadsheet shows it, from 1
    std::vector<Cell> cells; // by column, A first

    // The cell of a column; an empty one beyond the last written cell.
    const Cell &at(std::size_t column) const;
    bool isBlank() const;
};

struct Sheet
{
    std::vector<SheetRow> rows;
    bool date1904 = false; // dates count from 1904 instead of 1900
};

// The first sheet of an .xlsx/.xlsm workbook: shared strings, inline strings, formula results and numbers.
// Throws BadWorkbook when the bytes are not such a workbook, WorkbookTooLarge when one of its parts
// unpacks beyond `maxPartSize` bytes.
Sheet readFirstSheet(std::string_view bytes, std::size_t maxPartSize);

// "A" for 0, "AB" for 27.
std::string columnLetters(std::size_t column);

} // namespace devserver
