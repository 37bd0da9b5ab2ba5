#pragma once

#include "components/text_style.h"

#include <QBrush>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Every member has an initialiser, so a designated initialiser may leave any of them out.
// One cell of a table row, described by data so that the table can paint only the rows in view:
// a text in the row's style (optionally overridden), or a status badge.
struct MyTableCell
{
    QString text{};
    TextStyle style{};                  // over the row's text style
    std::optional<QColor> badgeColor{}; // when set, the text is shown as a StatusTextWidget badge

    static MyTableCell badge(const QString &text, const QColor &color) { return {text, {}, color}; }
};

// One row of a table: its cells in column order, its own height (the table's row height when
// absent), the action run when any part of it is tapped, and its background.
struct MyTableRow
{
    std::optional<int> height{};
    QList<MyTableCell> children{};
    std::function<void()> onTap;
    std::optional<QBrush> decoration{};

    void tap() const
    {
        // A copy: the action may replace the rows of the table that holds this one while it runs.
        if (const std::function<void()> action = onTap)
            action();
    }
};
