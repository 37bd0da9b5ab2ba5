#pragma once

#include "billing/invoice.h"
#include "xlsx/xlsx_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// One line of an interconnect traffic workbook.
struct TrafficRow
{
    int sheetRow = 0;
    std::string origine;
    std::string destination;
    std::string service;
    std::string mois; // YYYY-MM
    std::int64_t nombre = 0;
    std::optional<double> volume; // minutes; calls only
    double tarif = 0;
    std::string devise;
};

// The traffic rows of a workbook's first sheet. Columns: origine, destination, service, mois, nombre,
// volume (calls only), tarif, devise. Throws BadWorkbook at the first faulty cell.
std::vector<TrafficRow> readTrafficRows(const Sheet &sheet, TrafficKind kind);

// One invoice per partner (origine), service and month, amounts rounded to the cent:
// montant = Σ volume × tarif for calls, Σ nombre × tarif for SMS. Rows of one invoice must share one rate
// and one currency (an invoice shows a single rate), otherwise BadWorkbook at the first row that differs.
// Destinations of one invoice are listed once each, joined with ", ".
std::vector<InvoiceDraft> buildInvoices(TrafficKind kind, const std::vector<TrafficRow> &rows);

} // namespace devserver
