#pragma once

#include "xlsx/xlsx_reader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct ColumnSpec
{
    std::string name; // as written in the header row, compared without case or surrounding spaces
    bool required = true;
};

// One data row of a SheetTable, read by column name. Every getter throws BadWorkbook naming this row and
// the column when the cell does not hold what is asked.
class TableRow
{
public:
    TableRow(const SheetRow &row, const std::map<std::string, std::size_t> &columns, bool date1904)
        : _row(row), _columns(columns), _date1904(date1904)
    { }

    int number() const { return _row.number; }
    // A non-blank text; a number cell gives its plain decimal form (so 612 is "612").
    std::string text(const std::string &column) const;
    std::optional<std::string> optionalText(const std::string &column) const;
    // A number cell, zero or more.
    double amount(const std::string &column) const;
    // A whole number cell, zero or more.
    std::int64_t count(const std::string &column) const;
    // The raw cell, for values read by the caller's own rule; an absent column gives an empty cell.
    const Cell &cell(const std::string &column) const;
    bool date1904() const { return _date1904; }
    // Throws the BadWorkbook of this row and column, with `what` as its message.
    [[noreturn]] void fail(const std::string &column, const std::string &what) const;

private:
    const SheetRow &_row;
    const std::map<std::string, std::size_t> &_columns;
    bool _date1904;
};

// A sheet whose first non-blank row names the columns. Columns may come in any order; unknown ones are
// ignored; a required column that is missing fails at the header row. Blank rows are skipped.
class SheetTable
{
public:
    SheetTable(const Sheet &sheet, const std::vector<ColumnSpec> &columns);

    std::vector<TableRow> rows() const;

private:
    const Sheet &_sheet;
    std::size_t _headerIndex = 0;
    std::map<std::string, std::size_t> _columns;
};

// The text a number cell stands for when a text is expected: 612 gives "612", 2.5 gives "2.5".
std::string numberText(double value);

} // namespace devserver
