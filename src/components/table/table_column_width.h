#pragma once

// How wide a table column is: a fixed number of logical pixels, or a share of the width that the
// fixed columns leave.
struct TableColumnWidth
{
    enum class Kind { Fixed, Flex };
    Kind kind = Kind::Flex;
    qreal value = 1;

    static TableColumnWidth fixed(qreal pixels) { return {Kind::Fixed, pixels}; }
    static TableColumnWidth flex(qreal share = 1) { return {Kind::Flex, share}; }
};
