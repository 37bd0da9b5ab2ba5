#pragma once

#include "backend/invoice_model.h"

#include <QByteArray>

// Invoices like a busy month's list: voice and SMS, forty partners, two thirds with a billing
// address. `unicodeNames` gives partner names outside WinAnsi (the PDF then embeds a font).
InvoiceModel benchInvoice(int i, bool unicodeNames = false);

// The invoice list reply for benchInvoice(0) .. benchInvoice(count - 1), as the backend writes it:
// every member present in its order, absent figures and addresses null.
QByteArray invoiceListReply(int count);
