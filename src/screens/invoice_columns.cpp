/*
 * Maps an invoice to one value per column, indexed as exportTitles() lists them; the table sorts
 * by these values and the export writes them, so both read a column the same way.
 */
#include "screens/invoice_columns.h"

namespace {

// An absent figure becomes the empty alternative, so it stays an empty cell rather than zero.
InvoiceColumns::Value figure(const std::optional<double> &value)
{
    return value ? InvoiceColumns::Value(*value) : InvoiceColumns::Value();
}

} // namespace

QStringList InvoiceColumns::tableTitles()
{
    return {QStringLiteral("Origine"), QStringLiteral("Destination"), QStringLiteral("service"),
            QStringLiteral("Mois"),    QStringLiteral("type"),        QStringLiteral("Nombre"),
            QStringLiteral("Tarif"),   QStringLiteral("Montant")};
}

QStringList InvoiceColumns::exportTitles()
{
    return tableTitles() << QStringLiteral("Devise") << QStringLiteral("Volume Minutes");
}

std::optional<qint64> InvoiceColumns::count(const InvoiceModel &invoice)
{
    // Any type other than exactly "call", an empty one included, reads the message count.
    return invoice.type == QLatin1String("call") ? invoice.nombreCall : invoice.nombreSms;
}

InvoiceColumns::Value InvoiceColumns::value(const InvoiceModel &invoice, int column)
{
    switch (column) {
    case 0:
        return invoice.origine;
    case 1:
        return invoice.destination;
    case 2:
        return invoice.service;
    case 3:
        return invoice.mois;
    case 4:
        return invoice.type;
    case 5: {
        const std::optional<qint64> counted = count(invoice);
        // Made a double so the count sorts and exports as a number, like the other figures.
        return counted ? Value(double(*counted)) : Value();
    }
    case 6:
        return figure(invoice.tarif);
    case 7:
        return figure(invoice.montant);
    case 8:
        return invoice.devise;
    case 9:
        return figure(invoice.volume);
    }
    return {};
}
