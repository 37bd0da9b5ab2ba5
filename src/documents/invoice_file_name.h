#pragma once

#include "backend/invoice_model.h"

#include <QString>

// `text` with every character a file name cannot hold made "_": both path separators, the colon,
// * ? " < > | and control characters. What remains always names a file directly inside its folder.
QString fileNameSafe(const QString &text);

// "Facture N° <mois>_<numero>_<origine>_DF_DG_DM-VANTELCO.pdf", each record text made file-name safe.
QString invoiceFileName(const InvoiceModel &invoice);
