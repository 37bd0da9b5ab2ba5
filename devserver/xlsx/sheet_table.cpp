/*
 * Finds a sheet's header row and maps the wanted column names to cell indexes by trimmed,
 * case-insensitive text. It then hands out one TableRow for each later non-blank row. TableRow
 * reads typed values by column name and throws BadWorkbook, naming the row and column, when a
 * value is missing or of the wrong kind. SheetTable holds a reference to its sheet, which must
 * outlive it and its rows.
 */
#include "xlsx/sheet_table.h"

#include "xlsx/bad_workbook.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace devserver {

namespace {

// Trims and lowercases byte by byte, so "  Mois " matches "mois". Bytes outside ASCII are compared
// as they are.
std::string headerKey(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string key(text.substr(first, last - first + 1));
    for (auto &c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::string numberText(double value)
{
    char buffer[64];
    // Whole numbers below 1e15 print without a fraction, so 42.0 gives "42"; other values use the
    // shortest form that reads back exactly. The bound keeps the cast to long long in range.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
        return std::string(buffer, end);
    }
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

const Cell &TableRow::cell(const std::string &column) const
{
    // A column that was not found, which only optional columns allow, reads as a shared empty
    // cell.
    static const Cell empty;
    const auto found = _columns.find(column);
    return found == _columns.end() ? empty : _row.at(found->second);
}

void TableRow::fail(const std::string &column, const std::string &what) const
{
    throw BadWorkbook(_row.number, column,
                      what + " (ligne " + std::to_string(_row.number) + ", colonne « " + column + " »)");
}

std::optional<std::string> TableRow::optionalText(const std::string &column) const
{
    const auto &value = cell(column);
    switch (value.kind) {
    case Cell::Kind::Empty:
        return std::nullopt;
    case Cell::Kind::Text: {
        auto text = trimmed(value.text);
        // Text made only of whitespace counts as missing.
        return text.empty() ? std::nullopt : std::optional(text);
    }
    // A number is accepted as text, so a code typed as a number still reads, e.g. 1234.0 gives
    // "1234".
    case Cell::Kind::Number:
        return numberText(value.number);
    case Cell::Kind::Boolean:
    case Cell::Kind::Error:
        break;
    }
    fail(column, "Texte attendu");
}

std::string TableRow::text(const std::string &column) const
{
    auto value = optionalText(column);
    if (!value)
        fail(column, "Valeur manquante");
    return *value;
}

double TableRow::amount(const std::string &column) const
{
    const auto &value = cell(column);
    if (value.isBlank())
        fail(column, "Valeur manquante");
    // Text cells fail here too, so "12" typed as text is refused, as are NaN and infinities.
    if (value.kind != Cell::Kind::Number || !std::isfinite(value.number))
        fail(column, "Nombre attendu");
    if (value.number < 0)
        fail(column, "Nombre positif attendu");
    return value.number;
}

std::int64_t TableRow::count(const std::string &column) const
{
    const double value = amount(column);
    // Capping at 1e15 keeps the cast to int64 exact; amount has already refused negatives.
    if (std::trunc(value) != value || value > 1e15)
        fail(column, "Nombre entier attendu");
    return static_cast<std::int64_t>(value);
}

SheetTable::SheetTable(const Sheet &sheet, const std::vector<ColumnSpec> &columns) : _sheet(sheet)
{
    // Leading blank rows are skipped, and the first non-blank row is the header. On an all-blank
    // sheet there is no header, and a required column throws naming row 1.
    while (_headerIndex < sheet.rows.size() && sheet.rows[_headerIndex].isBlank())
        ++_headerIndex;
    const SheetRow *header = _headerIndex < sheet.rows.size() ? &sheet.rows[_headerIndex] : nullptr;
    const int headerNumber = header ? header->number : 1;

    for (const auto &spec : columns) {
        const auto wanted = headerKey(spec.name);
        if (header) {
            for (std::size_t i = 0; i < header->cells.size(); ++i) {
                const auto &cell = header->cells[i];
                // The first matching cell wins, so a repeated header maps to its leftmost column.
                if (cell.kind == Cell::Kind::Text && headerKey(cell.text) == wanted) {
                    _columns.emplace(spec.name, i);
                    break;
                }
            }
        }
        if (spec.required && !_columns.contains(spec.name))
            throw BadWorkbook(headerNumber, spec.name, "Colonne manquante : « " + spec.name + " »");
    }
}

std::vector<TableRow> SheetTable::rows() const
{
    std::vector<TableRow> rows;
    // Data starts after the header, and blank rows are skipped. With no header, _headerIndex
    // equals the row count, so no rows come back.
    for (std::size_t i = _headerIndex + 1; i < _sheet.rows.size(); ++i) {
        if (!_sheet.rows[i].isBlank())
            rows.emplace_back(_sheet.rows[i], _columns, _sheet.date1904);
    }
    return rows;
}

} // namespace devserver
