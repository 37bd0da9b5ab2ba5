#pragma once

#include "backend/invoice_model.h"

#include <QList>
#include <QString>
#include <optional>

// What the synthesis of a list of invoices shows: the amounts per month and currency, calls and SMS apart,
// and how each partner's latest month compares with the month before. Amounts of different currencies are
// never added together. Made off the UI thread from the rows shown; a plain value after that.
struct InvoiceSynthesis
{
    // A month counted from year 0: year * 12 + (month - 1), so that the month before is one less.
    using Month = int;

    // One currency's totals for each month of `months`, in the same order; a month without any invoice of
    // that currency and kind has no total.
    struct CurrencyTotals
    {
        QString devise;
        QList<std::optional<double>> calls;
        QList<std::optional<double>> sms;
    };

    enum class Mark {
        None,
        Rise,    // up by 30 % or more: "hausse"
        Fall,    // down by 30 % or more: "baisse"
        New,     // billed this month, not the month before: "nouveau"
        Missing, // billed the month before, not this month: "absent"
    };

    // One partner in one currency, the latest month against the month before.
    struct PartnerChange
    {
        QString partner; // the invoices' `origine`
        QString devise;
        std::optional<double> amount;   // the latest month; absent when the partner was not billed then
        std::optional<double> previous; // the month before
        std::optional<double> percent;  // the change, when both months have an amount and the first is not 0
        Mark mark = Mark::None;
    };

    QList<Month> months; // every month with an invoice, oldest first
    QList<CurrencyTotals> currencies; // in alphabetical order
    // The partners, the latest month's largest amount first, then those missing that month.
    QList<PartnerChange> partners;
    // Whether any invoice shown is of the month before the latest: without one there is nothing to compare
    // with, and no partner is called new or missing.
    bool previousMonthListed = false;
    qsizetype withoutAmount = 0;   // invoices left out: no amount
    qsizetype unreadableMonth = 0; // invoices left out: a period that names no month

    std::optional<Month> latestMonth() const;

    // The synthesis of the invoices at `rows`, or of them all: a filtered list is summed without copying its rows.
    static InvoiceSynthesis of(const QList<InvoiceModel> &invoices, const std::optional<QList<int>> &rows = {});

    // The month a period names: "2024-03" (as the backend writes it), "2024-03-15", "03/2024",
    // "15/03/2024" or "mars 2024"; nothing for anything else.
    static std::optional<Month> monthOf(QStringView mois);
    // "mars 2024".
    static QString monthName(Month month);
    // French figures: "1 418 188,80 XOF", the currency left out when the invoices gave none.
    static QString amountText(double amount, const QString &devise);
    // "+42,5 %", "−30,0 %".
    static QString percentText(double percent);
};
