#include "screens/invoice_filter.h"

#include <QHash>
#include <QStringMatcher>
#include <algorithm>

InvoiceFilter::InvoiceFilter(const QList<InvoiceModel> &invoices)
{
    // Alike invoices are found by their columns as given; only the distinct ones are folded.
    QHash<QString, int> known;
    _textOf.reserve(size_t(invoices.size()));
    for (const InvoiceModel &invoice : invoices) {
        // A line break never is in a word: a word cannot run from one column into the next.
        const QString columns = invoice.origine + u'\n' + invoice.destination + u'\n' + invoice.service + u'\n'
                                + invoice.mois + u'\n' + invoice.type;
        auto found = known.constFind(columns);
        if (found == known.cend()) {
            found = known.insert(columns, int(_texts.size()));
            _texts.append(fold(columns));
        }
        _textOf.push_back(*found);
    }
}

QString InvoiceFilter::fold(const QString &text)
{
    // Compatibility decomposition parts a letter from its accents (and "ﬁ" into "fi"); the accents go.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed)
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    return folded.toCaseFolded();
}

QStringList InvoiceFilter::words(const QString &typed)
{
    return fold(typed).simplified().split(u' ', Qt::SkipEmptyParts);
}

QList<int> InvoiceFilter::matching(const QStringList &words) const
{
    std::vector<QStringMatcher> matchers;
    matchers.reserve(size_t(words.size()));
    for (const QString &word : words)
        matchers.emplace_back(word);
    std::vector<bool> holds(size_t(_texts.size()));
    for (qsizetype text = 0; text < _texts.size(); ++text)
        holds[size_t(text)] = std::all_of(matchers.cbegin(), matchers.cend(), [this, text](const QStringMatcher &m) {
            return m.indexIn(_texts.at(text)) >= 0;
        });
    QList<int> found;
    for (int invoice = 0; invoice < int(_textOf.size()); ++invoice)
        if (holds[size_t(_textOf[size_t(invoice)])])
            found.append(invoice);
    return found;
}
