/*
 * Orders row indexes by their sort values in two passes. The first reads each row's value once and
 * interns texts, so each distinct text is stored once. The second ranks the distinct texts by
 * collation, then sorts the rows by kind and key. A text's key holds its interned index until the
 * ranking replaces it with its collated rank.
 */
#include "components/table/row_order.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Entry
{
    int kind; // 0 number, 1 text, 2 none
    double key;
    int row;
};

} // namespace

QList<int> sortedRowOrder(int count, const std::function<SortValue(int row)> &valueAt, Qt::SortOrder order)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    QHash<QString, int> textIndex;
    QList<QString> texts;
    for (int row = 0; row < count; ++row) {
        const SortValue value = valueAt(row);
        const double *number = std::get_if<double>(&value);
        // A NaN number falls through to the last branch and sorts as a row without a value.
        if (number && !std::isnan(*number)) {
            entries.push_back({0, *number, row});
        } else if (const QString *text = std::get_if<QString>(&value)) {
            const auto found = textIndex.constFind(*text);
            const int index = found != textIndex.cend() ? *found : int(texts.size());
            if (found == textIndex.cend()) {
                textIndex.insert(*text, index);
                texts.append(*text);
            }
            entries.push_back({1, double(index), row});
        } else {
            entries.push_back({2, 0, row});
        }
    }

    // Each distinct text gets its rank in French order; rows then compare ranks.
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    std::vector<int> byCollation(size_t(texts.size()));
    for (size_t i = 0; i < byCollation.size(); ++i)
        byCollation[i] = int(i);
    std::stable_sort(byCollation.begin(), byCollation.end(),
                     [&](int a, int b) { return collator.compare(texts.at(a), texts.at(b)) < 0; });
    std::vector<double> rank(byCollation.size());
    // Texts "b", "a" give byCollation [1, 0], so rank[1] = 0 and rank[0] = 1; distinct texts the
    // collator finds equal are ranked by first appearance.
    for (size_t position = 0; position < byCollation.size(); ++position)
        rank[size_t(byCollation[position])] = double(position);
    for (Entry &entry : entries)
        if (entry.kind == 1)
            entry.key = rank[size_t(entry.key)];

    const bool descending = order == Qt::DescendingOrder;
    // Ascending, the values 3, "b", none, "a", 1 give rows 4, 0, 3, 1, 2; descending puts texts
    // before numbers and gives 1, 3, 0, 4, 2.
    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry &a, const Entry &b) {
        if (a.kind == 2 || b.kind == 2)
            return a.kind < b.kind; // rows without a value stay last
        if (a.kind != b.kind)
            return descending ? a.kind > b.kind : a.kind < b.kind;
        return descending ? a.key > b.key : a.key < b.key;
    });

    QList<int> rows;
    rows.reserve(count);
    for (const Entry &entry : entries)
        rows.append(entry.row);
    return rows;
}
