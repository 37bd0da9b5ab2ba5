#pragma once

#include "nodes/cdr_file_name.h"
#include "xlsx/xlsx_reader.h"

#include <vector>

namespace devserver {

// The CDR file names listed in the first column of a node export. The first non-blank row may be a
// header (any text that is not a file name); every later non-blank cell of the column must be a file
// name of that kind of node, or BadWorkbook names its row and column "A".
std::vector<CdrFileName> readCdrFileNames(const Sheet &sheet, NodeKind kind);

} // namespace devserver
