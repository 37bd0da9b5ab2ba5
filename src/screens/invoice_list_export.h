#pragma once

#include "backend/invoice_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The listed invoices as an Excel workbook: the header row of the list's columns plus "Devise" and
// "Volume Minutes", then one row per invoice in `order` (indexes into `invoices`, as the list shows them).
// Figures are numbers, absent ones empty cells. Built on the thread pool, so the window keeps drawing
// through a long list. Throws std::runtime_error when the workbook cannot be written.
QCoro::Task<QByteArray> invoiceListWorkbook(QList<InvoiceModel> invoices, QList<int> order);

// "factures_2024-01-31.xlsx", dated today; with a filter, how many rows it let through:
// "factures_2024-01-31 (12 factures filtrées).xlsx".
QString invoiceListWorkbookName(std::optional<qsizetype> filtered = {});
