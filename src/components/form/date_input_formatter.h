#pragma once

#include "components/form/text_editing_value.h"

// Keeps a date field in the fixed mask DD/MM/YYYY ("--/--/----" until something is typed): typed
// characters overtype the placeholders, Backspace turns a slot back into "-", and the two separators
// can be neither removed nor moved. Only the first differing character of an edit is applied.
// A fresh formatter goes into each date field's input formatters.
class DateInputFormatter
{
public:
    static constexpr QStringView emptyMask = u"--/--/----";

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
    TextEditingValue operator()(const TextEditingValue &oldValue, const TextEditingValue &newValue)
    {
        return formatEditUpdate(oldValue, newValue);
    }

private:
    static int _indexOfDifference(const QString &a, const QString &b);
    static QString _fillInputToPlaceholder(const QString &text);

    // The last new value handed in; the field hands the same value again after some edits.
    TextEditingValue _lastNewValue;
};
