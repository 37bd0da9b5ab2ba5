#pragma once

#include "backend/invoice_model.h"
#include "components/table/my_table_row.h"

// The invoice list's row for one invoice: origin, destination, service, month, a type badge (green for
// "call", orange otherwise), the count of its kind, the tariff and the amount ("N/A" when absent). The
// whole row runs `onTap`.
struct InvoiceDataRow : MyTableRow
{
    InvoiceDataRow(const InvoiceModel &invoice, std::function<void()> onTap);
};
