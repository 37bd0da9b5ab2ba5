#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <variant>

// What a cell sorts by: nothing (an absent figure, shown "N/A"), a number, or a text.
using SortValue = std::variant<std::monostate, double, QString>;

// The rows 0..count-1 in the order of their values: numbers by value, then texts in French collation, and
// rows without a value last in both directions. Rows of equal value keep their given order. Each row's
// value is read once; distinct texts are collated once each, so a long list of few distinct texts sorts
// fast.
QList<int> sortedRowOrder(int count, const std::function<SortValue(int row)> &valueAt, Qt::SortOrder order);
