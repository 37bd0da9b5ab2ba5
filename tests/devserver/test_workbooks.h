#pragma once

#include "xlsx/xlsx_writer.h"

#include <string>
#include <utility>
#include <vector>

using Rows = std::vector<std::vector<devserver::CellValue>>;

// An .xlsx written by libxlsxwriter: one sheet, the header row then the rows.
std::string workbookBytes(const std::vector<std::string> &header, const Rows &rows);
// A zip archive of these entries (name, content), for workbooks crafted part by part.
std::string zipBytes(const std::vector<std::pair<std::string, std::string>> &entries);
// A workbook package around one sheet's XML: content types, relationships, workbook and the sheet,
// plus extra entries (shared strings...); an extra entry replaces the default one of the same name.
std::string packageWithSheet(const std::string &sheetXml,
                             const std::vector<std::pair<std::string, std::string>> &extraEntries = {},
                             const std::string &workbookXml = {});
