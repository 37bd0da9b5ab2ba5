#pragma once

#include "backend/invoice_model.h"

#include <QList>
#include <QStringList>
#include <vector>

// Which invoices of a loaded list hold every word typed in the list's filter, each word within one of the
// text columns (origine, destination, service, mois, type), whatever its case and accents: "telecom" finds
// "Télécom". Made once per list, off the UI thread. Invoices whose columns are alike share one folded text:
// a month's list has many invoices per partner, and each keystroke then reads each distinct text once.
class InvoiceFilter
{
public:
    InvoiceFilter() = default;
    explicit InvoiceFilter(const QList<InvoiceModel> &invoices);

    // The words of a typed text, folded as the columns are; none when it is blank.
    static QStringList words(const QString &typed);
    // Without case or accents: "Télécom" gives "telecom".
    static QString fold(const QString &text);

    // The indexes, ascending, of the invoices that hold every one of `words` (folded).
    QList<int> matching(const QStringList &words) const;

private:
    QStringList _texts;       // distinct folded texts, one column a line
    std::vector<int> _textOf; // by invoice: its text in _texts
};
