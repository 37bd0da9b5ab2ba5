#pragma once

#include "components/form/text_editing_value.h"

#include <optional>
#include <utility>

// Keeps a date field in the fixed mask DD/MM/YYYY ("--/--/----" until something is typed): typed
// characters overtype the placeholders, Backspace turns a slot back into "-", and the two separators
// can be neither removed nor moved. Several characters put in at once (a paste, dictation, a date typed by
// an input method in one edit) go through the mask one by one from where they were put, as if typed; the
// date's own separators among them ("/", ".", "-", spaces) are passed over, since the mask has its own. Of any
// other edit only the first differing character is applied.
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
    // The characters `newValue` put in at once in place of `oldValue`'s selection (or at its cursor), with the
    // position they start at; none when the edit is not such an insertion or puts in one character only.
    static std::optional<std::pair<int, QString>> _insertedRun(const TextEditingValue &oldValue,
                                                               const TextEditingValue &newValue);
    static TextEditingValue _typeEach(const TextEditingValue &oldValue, int start, const QString &typed);

    // The last new value handed in; the field hands the same value again after some edits.
    TextEditingValue _lastNewValue;
};
