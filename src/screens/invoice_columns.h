#pragma once

#include "backend/invoice_model.h"

#include <QStringList>
#include <variant>

// The columns of the invoice list: the eight of its table, then the two more that its workbook export
// carries. Each invoice's value in a column is what the table sorts by and what the export writes:
// a figure as a number (nothing when absent), a text as the table shows it.
namespace InvoiceColumns {

using Value = std::variant<std::monostate, double, QString>;

QStringList tableTitles();
// The table's titles, then "Devise" and "Volume Minutes".
QStringList exportTitles();
// `column` counts as in exportTitles().
Value value(const InvoiceModel &invoice, int column);
// The count of the invoice's own kind: calls for "call", messages otherwise.
std::optional<qint64> count(const InvoiceModel &invoice);

} // namespace InvoiceColumns
