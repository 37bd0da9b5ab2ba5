#include "screens/invoice_list_summary.h"

#include "backend/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimal places of a figure as it is shown ("12.0" has none, "0.05" two); -1 in the exponent form.
int decimalPlaces(double value)
{
    const QString text = formatNumber(value);
    if (text.contains(u'e'))
        return -1;
    const QString fraction = text.mid(text.indexOf(u'.') + 1);
    return fraction == QLatin1String("0") ? 0 : int(fraction.size());
}

// The running total of one currency. The amounts are decimal figures that binary floating point holds
// only approximately; the total is rounded back to the most decimal places among them, so that
// 0.1 + 0.2 shows as 0.3, as the user adding the shown figures would find.
struct CurrencyTotal
{
    QString devise;
    long double sum = 0;
    int places = 0; // -1: some amount has no plain decimal form, shown unrounded

    void add(double amount)
    {
        sum += amount;
        const int own = decimalPlaces(amount);
        places = (places < 0 || own < 0) ? -1 : std::max(places, own);
    }

    QString text() const
    {
        double total = double(sum);
        if (places >= 0 && places <= 15) {
            const long double scale = std::pow(10.0L, places);
            const long double rounded = std::round(sum * scale) / scale;
            if (std::isfinite(rounded))
                total = double(rounded);
        }
        return devise.isEmpty() ? formatNumber(total) : formatNumber(total) + u' ' + devise;
    }
};

// The line for `count` invoices, each given by `invoiceAt`.
template<class InvoiceAt>
QString summaryOf(qsizetype count, std::optional<qsizetype> among, InvoiceAt invoiceAt)
{
    QList<CurrencyTotal> totals;
    qsizetype withoutAmount = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const InvoiceModel &invoice = invoiceAt(index);
        if (!invoice.montant) {
            ++withoutAmount;
            continue;
        }
        const QString devise = invoice.devise.trimmed();
        auto total = std::find_if(totals.begin(), totals.end(),
                                  [&devise](const CurrencyTotal &each) { return each.devise == devise; });
        if (total == totals.end())
            total = totals.insert(totals.end(), CurrencyTotal{devise});
        total->add(*invoice.montant);
    }

    QString line = invoiceCountText(count, among);
    if (withoutAmount > 0)
        line += QStringLiteral(", dont %1 sans montant").arg(withoutAmount);
    if (!totals.isEmpty()) {
        QStringList parts;
        for (const CurrencyTotal &total : std::as_const(totals))
            parts.append(total.text());
        line += QStringLiteral(" · Total : ") + parts.join(QStringLiteral(" · "));
    }
    return line;
}

} // namespace

QString invoiceCountText(qsizetype shown, std::optional<qsizetype> among)
{
    QString text = shown < 2 ? QStringLiteral("%1 facture").arg(shown) : QStringLiteral("%1 factures").arg(shown);
    if (among)
        text += QStringLiteral(" sur %1").arg(*among);
    return text;
}

QString filteredInvoicesText(qsizetype shown)
{
    return shown < 2 ? QStringLiteral("%1 facture filtrée").arg(shown)
                     : QStringLiteral("%1 factures filtrées").arg(shown);
}

QString invoiceListSummary(const QList<InvoiceModel> &invoices)
{
    return summaryOf(invoices.size(), {},
                     [&invoices](qsizetype index) -> const InvoiceModel & { return invoices.at(index); });
}

QString filteredInvoiceListSummary(const QList<InvoiceModel> &invoices, const QList<int> &shown)
{
    return summaryOf(shown.size(), invoices.size(), [&invoices, &shown](qsizetype index) -> const InvoiceModel & {
        return invoices.at(shown.at(index));
    });
}
