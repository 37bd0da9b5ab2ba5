/*
 * Merges partial text styles, the parts that `over` sets winning, and applies a style's set parts
 * to a base font.
 */
#include "components/text_style.h"

TextStyle TextStyle::mergedWith(const TextStyle &over) const
{
    TextStyle merged = *this;
    if (over.pixelSize)
        merged.pixelSize = over.pixelSize;
    if (over.weight)
        merged.weight = over.weight;
    if (over.color)
        merged.color = over.color;
    return merged;
}

QFont TextStyle::font(QFont base) const
{
    // qRound: 13.5 becomes 14 pixels.
    if (pixelSize)
        base.setPixelSize(qRound(*pixelSize));
    if (weight)
        base.setWeight(*weight);
    return base;
}
