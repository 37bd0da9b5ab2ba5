/*
 * Reads the first worksheet of an .xlsx package, held as bytes in memory, into rows of typed
 * cells. WorkbookParts opens the zip and parses each part as XML under a shared size cap. The
 * package relationships name the workbook part. The workbook's own relationships then locate the
 * first sheet and the shared string table. readRow and readCell decode each row and cell element
 * of the sheet's data. Elements are matched by local name, so any namespace prefix is accepted.
 * Failures are thrown as BadWorkbook, with the row number and column letters when a cell is known.
 */
#include "xlsx/xlsx_reader.h"

#include "xlsx/bad_workbook.h"
#include "xlsx/zip_archive.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace devserver {

namespace {

// parseReference and readRow reject anything beyond this count, which also bounds how far one
// row's cells vector can be resized.
constexpr std::size_t maxColumns = 16384; // XFD, the last column of a sheet

// Prefix for parts that exist but cannot be read, used by WorkbookParts and readRow.
const std::string unreadable = "Classeur illisible : ";

// Element and attribute names compared without their namespace prefix ("x:row" is "row").
std::string_view localName(const char *name)
{
    const std::string_view full(name);
    const auto colon = full.find(':');
    // Only the first colon splits the name; a name without one is returned whole.
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// Gives pugixml's null node when no element matches. Calls on a null node yield null nodes and
// empty text, so chains like child(child(x, "a"), "b") fall through without a check at each step.
pugi::xml_node child(pugi::xml_node parent, std::string_view name)
{
    for (auto node : parent.children()) {
        if (node.type() == pugi::node_element && localName(node.name()) == name)
            return node;
    }
    return {};
}

// Skips the declaration, comments and other non-element nodes before the root; null for a document
// without an element.
pugi::xml_node rootElement(const pugi::xml_document &document)
{
    for (auto node : document.children()) {
        if (node.type() == pugi::node_element)
            return node;
    }
    return {};
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first, so substr is never given a start before the beginning of text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Office escapes characters that XML cannot hold as _xHHHH_ (a carriage return is _x000D_).
std::string unescapeOffice(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned code = 0;
        // The escape needs seven characters from i, so i + 6 must be a valid index, and from_chars
        // must consume exactly the four hex digits. For "_x000D_", code is 0x0D and one byte is
        // written.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_'
            && std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
            // Encodes the code point as UTF-8; four hex digits stay at or below 0xFFFF, so at most
            // three bytes. For 0x00E9: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            if (code < 0x80) {
                result.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                result.push_back(static_cast<char>(0xC0 | (code >> 6)));
                result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                result.push_back(static_cast<char>(0xE0 | (code >> 12)));
                result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            i += 7;
        } else {
            // Anything else, a lone underscore included, is copied unchanged.
            result.push_back(text[i++]);
        }
    }
    return result;
}

// The text of a shared string item or an inline string: plain <t>, or the <t> of each rich-text run
// (phonetic hints left out).
std::string stringItemText(pugi::xml_node item)
{
    std::string text;
    for (auto node : item.children()) {
        const auto name = localName(node.name());
        // A direct <t> and each run's <t> are joined in document order; any other child is
        // ignored.
        if (name == "t")
            text += node.text().get();
        else if (name == "r")
            text += child(node, "t").text().get();
    }
    // Unescaping runs once, on the joined text.
    return unescapeOffice(text);
}

// Binds the zip archive to a single size limit for every part. document() gives nothing when the
// entry is absent and throws BadWorkbook when its XML does not parse; requiredDocument() also
// turns absence into BadWorkbook.
class WorkbookParts
{
public:
    WorkbookParts(std::string_view bytes, std::size_t maxPartSize) : _zip(bytes), _maxPartSize(maxPartSize) { }

    std::optional<pugi::xml_document> document(const std::string &path) const
    {
        const auto content = _zip.read(path, _maxPartSize);
        if (!content)
            return std::nullopt;
        // The pugi document is constructed inside the optional.
        std::optional<pugi::xml_document> document(std::in_place);
        // parse_ws_pcdata_single keeps whitespace-only text when it is an element's only child, so
        // a <t> holding a single space keeps it instead of reading as empty.
        if (!document->load_buffer(content->data(), content->size(),
                                   pugi::parse_default | pugi::parse_ws_pcdata_single))
            throw BadWorkbook(0, "", unreadable + path);
        return document;
    }

    pugi::xml_document requiredDocument(const std::string &path) const
    {
        auto found = document(path);
        if (!found)
            throw BadWorkbook(0, "", "Le fichier n'est pas un classeur Excel (.xlsx ou .xlsm) : " + path + " absent");
        return std::move(*found);
    }

private:
    ZipArchive _zip;
    std::size_t _maxPartSize;
};

// "xl/worksheets/sheet1.xml" from "xl/workbook.xml" and "worksheets/sheet1.xml"; absolute targets start at
// the archive's root.
std::string resolveTarget(const std::string &sourcePart, std::string_view target)
{
    // Starts from the source part's directory, then applies the target's segments: ".." drops one
    // segment, while "." and empty segments are skipped. Source "xl/workbook.xml" with target
    // "../docProps/app.xml" gives ["xl"], then [], then "docProps/app.xml".
    std::vector<std::string> segments;
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        std::string_view base(sourcePart);
        const auto slash = base.rfind('/');
        // A source without a slash, such as "" for the package itself, has no directory, so the
        // target resolves from the root.
        base = slash == std::string_view::npos ? std::string_view() : base.substr(0, slash);
        for (std::size_t start = 0; start < base.size();) {
            const auto end = std::min(base.find('/', start), base.size());
            segments.emplace_back(base.substr(start, end - start));
            start = end + 1;
        }
    }
    // The `<=` lets the segment after the last slash be read. A trailing slash yields one empty
    // segment, which is skipped.
    for (std::size_t start = 0; start <= target.size();) {
        const auto end = std::min(target.find('/', start), target.size());
        const auto segment = target.substr(start, end - start);
        if (segment == "..") {
            // ".." at the root is dropped instead of climbing above it.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        start = end + 1;
    }
    std::string path;
    for (const auto &segment : segments)
        path += (path.empty() ? "" : "/") + segment;
    return path;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the package itself, "", gives
// "_rels/.rels".
std::string relationshipsPath(const std::string &part)
{
    const auto slash = part.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return directory + "_rels/" + file + ".rels";
}

// The target of the first relationship of `part` accepted by `matches(id, type)`.
template<class Match>
std::optional<std::string> relationshipTarget(const WorkbookParts &parts, const std::string &part, Match matches)
{
    // A part without a relationships file simply has no target; this is not an error.
    const auto relationships = parts.document(relationshipsPath(part));
    if (!relationships)
        return std::nullopt;
    // Relationships are tried in file order, and the first match wins. A missing Id or Type reads
    // as an empty string.
    for (auto node : rootElement(*relationships).children()) {
        if (localName(node.name()) == "Relationship"
            && matches(std::string_view(node.attribute("Id").value()),
                       std::string_view(node.attribute("Type").value())))
            return resolveTarget(part, node.attribute("Target").value());
    }
    return std::nullopt;
}

std::vector<std::string> readSharedStrings(const WorkbookParts &parts, const std::string &workbookPath)
{
    // Without the relationship or its part, the table stays empty, and any "s" cell then fails in
    // readCell.
    const auto path = relationshipTarget(
        parts, workbookPath, [](std::string_view, std::string_view type) { return endsWith(type, "/sharedStrings"); });
    std::vector<std::string> strings;
    if (!path)
        return strings;
    const auto document = parts.document(*path);
    if (!document)
        return strings;
    for (auto item : rootElement(*document).children()) {
        // A string's index here is its position among the <si> items, which is the number an "s"
        // cell holds.
        if (localName(item.name()) == "si")
            strings.push_back(stringItemText(item));
    }
    return strings;
}

// The relationship id of the workbook's first sheet ("r:id", whatever the prefix).
std::string firstSheetRelationship(pugi::xml_node workbook)
{
    // Only the first <sheet> under <sheets> is looked at. When either element is missing, the null
    // node has no attributes, and the throw below is reached.
    const auto sheet = child(child(workbook, "sheets"), "sheet");
    for (auto attribute : sheet.attributes()) {
        const std::string_view name(attribute.name());
        // The colon requirement accepts a prefixed "id" under any prefix but not an unprefixed
        // one.
        if (name.find(':') != std::string_view::npos && localName(attribute.name()) == "id")
            return attribute.value();
    }
    throw BadWorkbook(0, "", "Le classeur ne contient aucune feuille");
}

// Column index and row number of a reference such as "AB12".
std::optional<std::pair<std::size_t, int>> parseReference(std::string_view reference)
{
    std::size_t column = 0;
    std::size_t i = 0;
    // Letters count in bijective base 26: "AB" gives 1 × 26 + 2 = 28, returned as index 27.
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
        // The test inside the loop stops a long run of letters before column can grow further.
        if (column > maxColumns)
            return std::nullopt;
    }
    int row = 0;
    const auto *end = reference.data() + reference.size();
    // Requires at least one letter, and the rest must be an integer of 1 or more; lowercase
    // letters or a "$" make the reference fail.
    if (i == 0 || std::from_chars(reference.data() + i, end, row).ptr != end || row < 1)
        return std::nullopt;
    return std::pair{column - 1, row};
}

Cell readCell(pugi::xml_node node, const std::vector<std::string> &sharedStrings, int row, std::size_t column)
{
    // A missing "t" reads as empty, which the number branch below accepts.
    const std::string_view type = node.attribute("t").value();
    const auto valueNode = child(node, "v");
    const std::string_view value = valueNode.text().get();
    Cell cell;
    // The error names the cell: column 2 at row 5 gives "C5".
    const auto fail = [&](const char *what) {
        return BadWorkbook(row, columnLetters(column),
                           std::string(what) + " en " + columnLetters(column) + std::to_string(row));
    };

    // Tested before valueNode, since an inline string keeps its text in <is>, not in <v>.
    if (type == "inlineStr") {
        cell.kind = Cell::Kind::Text;
        cell.text = stringItemText(child(node, "is"));
    } else if (!valueNode) {
        // A styled cell without a value is blank.
    } else if (type == "s") {
        // The value must be, in full, a decimal index inside the shared string table.
        std::size_t index = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), index).ptr != value.data() + value.size()
            || index >= sharedStrings.size())
            throw fail("Chaîne partagée introuvable");
        cell.kind = Cell::Kind::Text;
        cell.text = sharedStrings[index];
    } else if (type == "str" || type == "d") {
        cell.kind = Cell::Kind::Text;
        cell.text = unescapeOffice(value);
    } else if (type == "e") {
        cell.kind = Cell::Kind::Error;
        cell.text = std::string(value);
    } else if (type == "b") {
        cell.kind = Cell::Kind::Boolean;
        // Any value other than "1" reads as false.
        cell.number = value == "1" ? 1 : 0;
    } else if (type.empty() || type == "n") {
        cell.kind = Cell::Kind::Number;
        // from_chars does not depend on the locale, so "1.5" reads the same under a French locale.
        // The whole value must be consumed.
        if (std::from_chars(value.data(), value.data() + value.size(), cell.number).ptr != value.data() + value.size())
            throw fail("Nombre illisible");
    } else {
        throw fail("Type de cellule inconnu");
    }
    return cell;
}

SheetRow readRow(pugi::xml_node node, int number, const std::vector<std::string> &sharedStrings)
{
    // A cell without a reference takes the column after the previous cell: a cell at "B3" followed
    // by one without "r" fills indexes 1 and 2.
    SheetRow row{number, {}};
    std::size_t nextColumn = 0;
    for (auto cellNode : node.children()) {
        if (localName(cellNode.name()) != "c")
            continue;
        std::size_t column = nextColumn;
        if (const auto reference = cellNode.attribute("r"); reference) {
            const auto parsed = parseReference(reference.value());
            // A reference naming another row than its row element is rejected.
            if (!parsed || parsed->second != number)
                throw BadWorkbook(number, "", unreadable + "référence de cellule " + reference.value());
            column = parsed->first;
        }
        // Also catches cells without a reference that follow the last column.
        if (column >= maxColumns)
            throw BadWorkbook(number, "", unreadable + "trop de colonnes");
        // The vector grows up to the highest column, so skipped columns hold empty cells; a later
        // cell in the same column replaces the earlier one.
        if (row.cells.size() <= column)
            row.cells.resize(column + 1);
        row.cells[column] = readCell(cellNode, sharedStrings, number, column);
        nextColumn = column + 1;
    }
    return row;
}

} // namespace

bool Cell::isBlank() const
{
    // Whitespace-only text counts as blank; a number, boolean or error never does, even zero.
    return kind == Kind::Empty || (kind == Kind::Text && text.find_first_not_of(" \t\r\n") == std::string::npos);
}

const Cell &SheetRow::at(std::size_t column) const
{
    // A static empty cell, so the reference returned for an absent column stays valid.
    static const Cell empty;
    return column < cells.size() ? cells[column] : empty;
}

bool SheetRow::isBlank() const
{
    // A row without cells is blank.
    for (const auto &cell : cells) {
        if (!cell.isBlank())
            return false;
    }
    return true;
}

std::string columnLetters(std::size_t column)
{
    std::string letters;
    // Bijective base 26: column 27 gives n = 28, so 'B'; then n = 1, so 'A'; the result is "AB".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

Sheet readFirstSheet(std::string_view bytes, std::size_t maxPartSize)
{
    const WorkbookParts parts(bytes, maxPartSize);

    // The package relationships name the workbook part; without them, the usual path is assumed.
    const auto workbookPath = relationshipTarget(parts, "", [](std::string_view, std::string_view type) {
                                  return endsWith(type, "/officeDocument");
                              }).value_or("xl/workbook.xml");
    const auto workbookDocument = parts.requiredDocument(workbookPath);
    const auto workbook = rootElement(workbookDocument);

    Sheet sheet;
    // An absent workbookPr or attribute reads as empty, so false.
    const std::string_view date1904 = child(workbook, "workbookPr").attribute("date1904").value();
    sheet.date1904 = date1904 == "1" || date1904 == "true";

    const auto sheetId = firstSheetRelationship(workbook);
    const auto sheetPath =
        relationshipTarget(parts, workbookPath, [&](std::string_view id, std::string_view) { return id == sheetId; });
    if (!sheetPath)
        throw BadWorkbook(0, "", "La première feuille du classeur est introuvable");
    // Shared strings are loaded before the sheet, since readCell resolves "s" cells through them.
    const auto sharedStrings = readSharedStrings(parts, workbookPath);
    const auto sheetDocument = parts.requiredDocument(*sheetPath);

    // A row without "r" takes the number after the previous row. Numbers may skip ahead, and the
    // gap is not filled.
    int nextRow = 1;
    for (auto rowNode : child(rootElement(sheetDocument), "sheetData").children()) {
        if (localName(rowNode.name()) != "row")
            continue;
        int number = nextRow;
        if (const auto attribute = rowNode.attribute("r"); attribute) {
            number = attribute.as_int();
            // Rows must rise strictly, so a repeated row number is rejected, and so is a missing
            // or unreadable "r" value, which pugixml reads as 0.
            if (number < nextRow)
                throw BadWorkbook(number, "", unreadable + "lignes dans le désordre");
        }
        sheet.rows.push_back(readRow(rowNode, number, sharedStrings));
        nextRow = number + 1;
    }
    return sheet;
}

} // namespace devserver
