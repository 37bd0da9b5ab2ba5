#pragma once

#include <QString>

// The state of a text field as input formatters see it: the text, the selection (base = anchor,
// extent = cursor; equal when collapsed; -1 when there is no selection at all) and the composing range
// of an input method (-1 when none).
struct TextEditingValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    int composingStart = -1;
    int composingEnd = -1;

    bool operator==(const TextEditingValue &) const = default;
};
