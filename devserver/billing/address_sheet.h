#pragma once

#include "billing/invoice.h"
#include "xlsx/xlsx_reader.h"

#include <vector>

namespace devserver {

// The partner addresses of a workbook's first sheet. Columns idOp and nompOpInc are required; adresse, bp,
// ville, nomRue, pays and telephone may be absent or blank. Throws BadWorkbook at the first faulty cell.
std::vector<PartnerAddress> readAddresses(const Sheet &sheet);

} // namespace devserver
