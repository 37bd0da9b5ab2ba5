/*
 * Fills the row's cells in the table's column order: four texts in semi-bold, the type as a
 * coloured badge, then the figures with "N/A" for absent ones. A tap anywhere on the row calls the
 * given action.
 */
#include "screens/invoice_data_row.h"

#include "backend/number_text.h"
#include "components/theme.h"
#include "screens/invoice_columns.h"

namespace {

MyTableCell semiBold(const QString &text)
{
    // Only the weight is set; size and colour stay at the table's defaults.
    return MyTableCell{text, TextStyle{.pixelSize = {}, .weight = QFont::DemiBold, .color = {}}, {}};
}

} // namespace

InvoiceDataRow::InvoiceDataRow(const InvoiceModel &invoice, std::function<void()> tapAction)
{
    const bool call = invoice.type == QLatin1String("call");
    children = {
        semiBold(invoice.origine),
        semiBold(invoice.destination),
        semiBold(invoice.service),
        semiBold(invoice.mois),
        MyTableCell::badge(invoice.type, QColor::fromRgba(call ? TrafficColors::calls : TrafficColors::sms)),
        semiBold(countOrNotAvailable(InvoiceColumns::count(invoice))),
        semiBold(numberOrNotAvailable(invoice.tarif)),
        semiBold(numberOrNotAvailable(invoice.montant)),
    };
    onTap = std::move(tapAction);
}
