#pragma once

#include "backend/invoice_model.h"

#include <QList>
#include <QString>
#include <optional>

// The line under the invoice list's search row: how many invoices are listed, how many of them have no
// amount, and the total of the amounts per currency in the order the currencies first appear:
// "3 factures, dont 1 sans montant · Total : 150000.5 EUR · 4500.0 XOF".
QString invoiceListSummary(const QList<InvoiceModel> &invoices);
// The same line for the invoices at `shown` (indexes into `invoices`) when a filter shows only them, counted
// against the whole list: "12 factures sur 60 · Total : 4500.0 EUR".
QString filteredInvoiceListSummary(const QList<InvoiceModel> &invoices, const QList<int> &shown);
// The count that begins the line: "1 facture", "60 factures", or with a filter "12 factures sur 60".
QString invoiceCountText(qsizetype shown, std::optional<qsizetype> among = {});
// What an export or a download of the filtered rows says it holds: "12 factures filtrées".
QString filteredInvoicesText(qsizetype shown);
