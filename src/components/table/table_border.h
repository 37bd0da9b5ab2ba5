#pragma once

#include <QPen>

// The lines of a table; Qt::NoPen draws no line.
struct TableBorder
{
    QPen outside = Qt::NoPen;
    QPen horizontalInside = Qt::NoPen;
    QPen verticalInside = Qt::NoPen;
};
