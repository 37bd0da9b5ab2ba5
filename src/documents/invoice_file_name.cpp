/*
 * Makes record texts usable as file names and builds an invoice's file name from its month, number
 * and origin.
 */
#include "documents/invoice_file_name.h"

QString fileNameSafe(const QString &text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = text;
    // Works on UTF-16 code units in place; surrogate halves are not control characters and stay as
    // they are.
    for (QChar &c : safe) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return safe;
}

QString invoiceFileName(const InvoiceModel &invoice)
{
    // Each part is cleaned separately, e.g. mois "a/b" becomes "a_b", so no part can add a folder
    // level.
    return QStringLiteral("Facture N° %1_%2_%3_DF_DG_DM-VANTELCO.pdf")
        .arg(fileNameSafe(invoice.mois), fileNameSafe(invoice.numero), fileNameSafe(invoice.origine));
}
