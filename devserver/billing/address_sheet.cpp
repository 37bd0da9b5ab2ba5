/*
 * Turns the data rows of a partner-address sheet into PartnerAddress records, in sheet order, with
 * SheetTable doing the column lookup and the cell checks.
 */
#include "billing/address_sheet.h"

#include "xlsx/sheet_table.h"

namespace devserver {

std::vector<PartnerAddress> readAddresses(const Sheet &sheet)
{
    // The false flag marks the six columns that may be missing or blank. idOp and nompOpInc carry
    // no flag and are read as required text.
    const SheetTable table(sheet, {{"idOp"},
                                   {"nompOpInc"},
                                   {"adresse", false},
                                   {"bp", false},
                                   {"ville", false},
                                   {"nomRue", false},
                                   {"pays", false},
                                   {"telephone", false}});
    std::vector<PartnerAddress> addresses;
    for (const auto &row : table.rows()) {
        // The braces follow PartnerAddress's field order, so swapping two optional columns here
        // would store each in the other's field without any error.
        addresses.push_back(PartnerAddress{row.text("idOp"), row.text("nompOpInc"), row.optionalText("adresse"),
                                           row.optionalText("bp"), row.optionalText("ville"),
                                           row.optionalText("nomRue"), row.optionalText("pays"),
                                           row.optionalText("telephone")});
    }
    return addresses;
}

} // namespace devserver
