#include "screens/synthesis/invoice_synthesis.h"

#include "screens/invoice_filter.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr double markedChange = 30; // percent, either way

const QStringList &frenchMonthNames()
{
    static const QStringList names{
        QStringLiteral("janvier"), QStringLiteral("février"), QStringLiteral("mars"),     QStringLiteral("avril"),
        QStringLiteral("mai"),     QStringLiteral("juin"),    QStringLiteral("juillet"),  QStringLiteral("août"),
        QStringLiteral("septembre"), QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    return names;
}

std::optional<InvoiceSynthesis::Month> monthFrom(int year, int month)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    return year * 12 + month - 1;
}

// The running sums of one currency's month; long double keeps a hundred thousand cents exact enough.
struct Sums
{
    long double calls = 0;
    long double sms = 0;
    bool hasCalls = false;
    bool hasSms = false;
};

struct PartnerSums
{
    QString partner;
    QString devise;
    long double amount = 0;
    long double previous = 0;
    bool inLatest = false;
    bool inPrevious = false;
};

// A sum as the user adding the shown figures would find it: to the hundredth of a unit. The long sums of
// binary fractions otherwise show as 0,30000000000000004.
double toCents(long double sum)
{
    return double(std::round(sum * 100.0L) / 100.0L);
}

InvoiceSynthesis::Mark markOf(const PartnerSums &sums, std::optional<double> percent)
{
    using Mark = InvoiceSynthesis::Mark;
    if (!sums.inPrevious)
        return Mark::New;
    if (!sums.inLatest)
        return Mark::Missing;
    if (!percent)
        return sums.amount > sums.previous ? Mark::Rise : Mark::None; // from nothing billed to something
    // Decided on the figure shown, to a tenth: "+30,0 %" is marked, whatever the binary sum says.
    const double shown = std::round(*percent * 10) / 10;
    if (shown >= markedChange)
        return Mark::Rise;
    if (shown <= -markedChange)
        return Mark::Fall;
    return Mark::None;
}

} // namespace

std::optional<InvoiceSynthesis::Month> InvoiceSynthesis::latestMonth() const
{
    return months.isEmpty() ? std::nullopt : std::optional<Month>(months.last());
}

std::optional<InvoiceSynthesis::Month> InvoiceSynthesis::monthOf(QStringView mois)
{
    // One set per thread: the sums of two lists may be made at once, and a pattern is not shared across threads.
    static thread_local const QRegularExpression yearFirst(QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})(?:[-/.](\d{1,2}))?$)"));
    static thread_local const QRegularExpression yearLast(QStringLiteral(R"(^(?:(\d{1,2})[-/.])?(\d{1,2})[-/.](\d{4})$)"));
    static thread_local const QRegularExpression named(QStringLiteral(R"(^(\p{L}+)\.?\s+(\d{4})$)"));
    const QString text = mois.trimmed().toString();
    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch())
        return monthFrom(m.captured(1).toInt(), m.captured(2).toInt());
    if (const QRegularExpressionMatch m = yearLast.match(text); m.hasMatch())
        return monthFrom(m.captured(3).toInt(), m.captured(2).toInt());
    if (const QRegularExpressionMatch m = named.match(text); m.hasMatch()) {
        const QString word = InvoiceFilter::fold(m.captured(1));
        const QStringList &names = frenchMonthNames();
        for (int i = 0; i < names.size(); ++i)
            if (InvoiceFilter::fold(names.at(i)) == word)
                return monthFrom(m.captured(2).toInt(), i + 1);
    }
    return std::nullopt;
}

QString InvoiceSynthesis::monthName(Month month)
{
    return QStringLiteral("%1 %2").arg(frenchMonthNames().at(month % 12)).arg(month / 12);
}

QString InvoiceSynthesis::amountText(double amount, const QString &devise)
{
    const QString figure = QLocale(QLocale::French, QLocale::France).toString(amount, 'f', 2);
    // Kept on one line with its figure, by the same narrow space that groups the digits.
    return devise.isEmpty() ? figure : figure + QChar(0x202F) + devise;
}

QString InvoiceSynthesis::percentText(double percent)
{
    const double shown = std::round(percent * 10) / 10;
    const QString figure = QLocale(QLocale::French, QLocale::France).toString(std::abs(shown), 'f', 1);
    // A true minus sign, as French typography writes it; a plain hyphen is read as a dash.
    const QString sign = shown > 0 ? QStringLiteral("+") : shown < 0 ? QStringLiteral("\u2212") : QString();
    return sign + figure + QStringLiteral("\u00a0%");
}

InvoiceSynthesis InvoiceSynthesis::of(const QList<InvoiceModel> &invoices, const std::optional<QList<int>> &rows)
{
    InvoiceSynthesis synthesis;
    const qsizetype count = rows ? rows->size() : invoices.size();
    const auto invoiceAt = [&](qsizetype i) -> const InvoiceModel & { return invoices.at(rows ? rows->at(i) : i); };
    // A list holds few distinct periods and currencies: each is read once.
    QHash<QString, std::optional<Month>> monthOfText;
    QHash<QString, QString> deviseOfText;
    QMap<QString, QMap<Month, Sums>> sums; // by currency, then month: both come out in order
    QList<Month> invoiceMonths(count, -1);

    // Neighbouring invoices mostly share their period and currency: the last pair's sums are kept at hand,
    // which spares most invoices two lookups by text.
    const QString *lastMois = nullptr;
    const QString *lastDevise = nullptr;
    Month lastMonth = -1;
    Sums *lastSums = nullptr;

    for (qsizetype i = 0; i < count; ++i) {
        const InvoiceModel &invoice = invoiceAt(i);
        if (!lastSums || invoice.mois != *lastMois || invoice.devise != *lastDevise) {
            auto cached = monthOfText.constFind(invoice.mois);
            if (cached == monthOfText.cend())
                cached = monthOfText.insert(invoice.mois, monthOf(invoice.mois));
            if (!*cached) {
                ++synthesis.unreadableMonth;
                continue;
            }
            if (!invoice.montant) {
                ++synthesis.withoutAmount;
                continue;
            }
            auto devise = deviseOfText.constFind(invoice.devise);
            if (devise == deviseOfText.cend())
                devise = deviseOfText.insert(invoice.devise, invoice.devise.trimmed());
            lastMois = &invoice.mois;
            lastDevise = &invoice.devise;
            lastMonth = **cached;
            lastSums = &sums[*devise][lastMonth]; // a map's values stay in place as others are added
        } else if (!invoice.montant) {
            ++synthesis.withoutAmount;
            continue;
        }
        invoiceMonths[i] = lastMonth;
        Sums &month = *lastSums;
        if (invoice.type == QLatin1String("call")) {
            month.calls += *invoice.montant;
            month.hasCalls = true;
        } else {
            month.sms += *invoice.montant;
            month.hasSms = true;
        }
    }

    QMap<Month, bool> allMonths;
    for (const QMap<Month, Sums> &byMonth : std::as_const(sums))
        for (auto month = byMonth.keyBegin(); month != byMonth.keyEnd(); ++month)
            allMonths.insert(*month, true);
    synthesis.months = allMonths.keys();
    for (auto currency = sums.cbegin(); currency != sums.cend(); ++currency) {
        CurrencyTotals totals{currency.key(), {}, {}};
        for (const Month month : std::as_const(synthesis.months)) {
            const auto found = currency->constFind(month);
            const bool has = found != currency->cend();
            totals.calls.append(has && found->hasCalls ? std::optional<double>(toCents(found->calls)) : std::nullopt);
            totals.sms.append(has && found->hasSms ? std::optional<double>(toCents(found->sms)) : std::nullopt);
        }
        synthesis.currencies.append(std::move(totals));
    }

    const std::optional<Month> latest = synthesis.latestMonth();
    if (!latest)
        return synthesis;
    const Month previous = *latest - 1;
    synthesis.previousMonthListed = allMonths.contains(previous);

    // One partner is one name whatever its case or surrounding spaces, in one currency.
    QHash<QString, qsizetype> partnerIndex;
    QList<PartnerSums> partners;
    for (qsizetype i = 0; i < count; ++i) {
        const Month month = invoiceMonths.at(i);
        if (month != *latest && !(month == previous && synthesis.previousMonthListed))
            continue;
        const InvoiceModel &invoice = invoiceAt(i);
        const QString name = invoice.origine.trimmed();
        const QString devise = deviseOfText.value(invoice.devise);
        const QString key = name.toCaseFolded() + QChar(0) + devise;
        auto index = partnerIndex.constFind(key);
        if (index == partnerIndex.cend()) {
            index = partnerIndex.insert(key, partners.size());
            partners.append(PartnerSums{name, devise});
        }
        PartnerSums &partner = partners[*index];
        if (month == *latest) {
            partner.amount += *invoice.montant;
            partner.inLatest = true;
        } else {
            partner.previous += *invoice.montant;
            partner.inPrevious = true;
        }
    }

    for (const PartnerSums &sums : std::as_const(partners)) {
        PartnerChange change{sums.partner, sums.devise, {}, {}, {}, Mark::None};
        if (sums.inLatest)
            change.amount = toCents(sums.amount);
        if (sums.inPrevious)
            change.previous = toCents(sums.previous);
        if (change.amount && change.previous && *change.previous != 0)
            change.percent = (*change.amount - *change.previous) / std::abs(*change.previous) * 100;
        else if (!change.amount && change.previous && *change.previous != 0)
            change.percent = -100;
        if (synthesis.previousMonthListed)
            change.mark = markOf(sums, change.percent);
        synthesis.partners.append(change);
    }
    QCollator collator(QLocale(QLocale::French, QLocale::France));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(synthesis.partners.begin(), synthesis.partners.end(),
                     [&collator](const PartnerChange &a, const PartnerChange &b) {
                         if (a.amount.has_value() != b.amount.has_value())
                             return a.amount.has_value();
                         const double aFigure = a.amount.value_or(a.previous.value_or(0));
                         const double bFigure = b.amount.value_or(b.previous.value_or(0));
                         if (aFigure != bFigure)
                             return aFigure > bFigure;
                         return collator.compare(a.partner, b.partner) < 0;
                     });
    return synthesis;
}
