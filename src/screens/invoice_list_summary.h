#pragma once

#include "backend/invoice_model.h"

#include <QList>
#include <QString>

// The line under the invoice list's search row: how many invoices are listed, how many of them have no
// amount, and the total of the amounts per currency in the order the currencies first appear:
// "3 factures, dont 1 sans montant · Total : 150000.5 EUR · 4500.0 XOF".
QString invoiceListSummary(const QList<InvoiceModel> &invoices);
