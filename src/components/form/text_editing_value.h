#pragma once

#include <QList>
#include <QString>
#include <functional>

// The state of a single-line text field as an input formatter sees it: the text, the selection (base is
// where it started, extent where the cursor is; both equal for a plain cursor) and the composing range of
// an input method (-1 when none).
struct TextEditingValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    int composingStart = -1;
    int composingEnd = -1;

    bool operator==(const TextEditingValue &) const = default;
};

// Turns the field's value after an edit (`newValue`) into the value the field is to show, knowing the
// value before it (`oldValue`). Returning `oldValue` refuses the edit.
using TextInputFormatter =
    std::function<TextEditingValue(const TextEditingValue &oldValue, const TextEditingValue &newValue)>;
using TextInputFormatters = QList<TextInputFormatter>;
