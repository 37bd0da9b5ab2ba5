/*
 * Reads file names from column A of a node export. Blank cells are skipped, and only the first
 * non-blank cell may fail to parse, and only when it is text, so that it can be a header.
 */
#include "nodes/node_export_sheet.h"

#include "xlsx/bad_workbook.h"

namespace devserver {

std::vector<CdrFileName> readCdrFileNames(const Sheet &sheet, NodeKind kind)
{
    std::vector<CdrFileName> files;
    bool firstRow = true;
    for (const auto &row : sheet.rows) {
        const auto &cell = row.at(0);
        if (cell.isBlank())
            continue;
        const auto file = cell.kind == Cell::Kind::Text ? CdrFileName::parse(cell.text, kind) : std::nullopt;
        if (file)
            files.push_back(*file);
        else if (!firstRow || cell.kind != Cell::Kind::Text)
            throw BadWorkbook(row.number, "A",
                              "Nom de fichier non conforme en A" + std::to_string(row.number)
                                  + " (attendu par exemple MSC01_20240301_000123.dat, du type du nœud choisi)");
        firstRow = false;
    }
    return files;
}

} // namespace devserver
