#pragma once

#include <QColor>
#include <QFont>
#include <optional>

// Every member has an initialiser, so a designated initialiser may leave any of them out.
// A partial text style: the parts left unset come from the style it is applied over.
// Every member has an initializer, so that designated initializers may name only some of them.
struct TextStyle
{
    std::optional<qreal> pixelSize{};
    std::optional<QFont::Weight> weight{};
    std::optional<QColor> color{};

    // This style with the parts that `over` sets replaced by them.
    TextStyle mergedWith(const TextStyle &over) const;
    QFont font(QFont base) const;
    QColor colorOr(const QColor &fallback) const { return color.value_or(fallback); }
};
