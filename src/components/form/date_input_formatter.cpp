#include "components/form/date_input_formatter.h"

#include <algorithm>
#include <array>

namespace {

constexpr int maskLength = 10;
constexpr QChar separator = u'/';
constexpr QChar placeholder = u'-';
constexpr std::array<int, 8> digitSlots = {0, 1, 3, 4, 6, 7, 8, 9};

bool isSeparatorPosition(int position)
{
    return position == 2 || position == 5;
}

bool keepsMask(const QString &text)
{
    return text.size() <= maskLength && text.count(separator) == 2 && text.size() > 5 && text.at(2) == separator
           && text.at(5) == separator;
}

} // namespace

int DateInputFormatter::_indexOfDifference(const QString &a, const QString &b)
{
    if (a == b)
        return -1;
    const auto shorter = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < shorter; ++i) {
        if (a.at(i) != b.at(i))
            return int(i);
    }
    return int(shorter);
}

QString DateInputFormatter::_fillInputToPlaceholder(const QString &text)
{
    QString filled = emptyMask.toString();
    const auto count = std::min<qsizetype>(text.size(), digitSlots.size());
    for (qsizetype i = 0; i < count; ++i)
        filled[digitSlots[i]] = text.at(i);
    return filled;
}

std::optional<std::pair<int, QString>> DateInputFormatter::_insertedRun(const TextEditingValue &oldValue,
                                                                        const TextEditingValue &newValue)
{
    const int oldLength = int(oldValue.text.size());
    const int start = std::clamp(std::min(oldValue.selectionBase, oldValue.selectionExtent), 0, oldLength);
    const int end = std::clamp(std::max(oldValue.selectionBase, oldValue.selectionExtent), start, oldLength);
    const int insertedLength = int(newValue.text.size()) - (oldLength - (end - start));
    if (insertedLength < 2)
        return std::nullopt;
    const QStringView text(newValue.text);
    if (text.left(start) != QStringView(oldValue.text).left(start)
        || text.mid(start + insertedLength) != QStringView(oldValue.text).mid(end))
        return std::nullopt;
    return std::pair{start, newValue.text.mid(start, insertedLength)};
}

TextEditingValue DateInputFormatter::_typeEach(const TextEditingValue &oldValue, int start, const QString &typed)
{
    QString result = oldValue.text.isEmpty() ? emptyMask.toString() : oldValue.text;
    if (!keepsMask(result))
        return oldValue;
    int cursor = oldValue.text.isEmpty() ? 0 : std::min(start, maskLength);
    bool typedAny = false;
    for (const QChar character : typed) {
        if (!character.isLetterOrNumber())
            continue; // the date's own separators ("/", ".", "-", spaces): the mask has its own
        // As a typed character: over a separator it goes into the next slot, and the cursor skips the
        // separator that follows it.
        int slot = isSeparatorPosition(cursor) ? cursor + 1 : cursor;
        if (slot >= maskLength)
            break;
        result[slot] = character;
        typedAny = true;
        cursor = slot + 1;
        if (isSeparatorPosition(cursor))
            ++cursor;
    }
    if (!typedAny)
        return oldValue;
    return TextEditingValue{result, cursor, cursor};
}

TextEditingValue DateInputFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                      const TextEditingValue &newValue)
{
    if (const auto run = _insertedRun(oldValue, newValue)) {
        if (newValue == _lastNewValue)
            return oldValue;
        _lastNewValue = newValue;
        return _typeEach(oldValue, run->first, run->second);
    }
    if (oldValue.text.isEmpty()) {
        TextEditingValue filled = newValue;
        filled.text = _fillInputToPlaceholder(newValue.text);
        // A "/" copied into a digit slot would leave a third separator that no later edit can remove:
        // the field would refuse every key for good.
        if (!keepsMask(filled.text))
            return oldValue;
        // A paste longer than the mask leaves the cursor at its end, not past it.
        filled.selectionBase = std::clamp(filled.selectionBase, 0, maskLength);
        filled.selectionExtent = std::clamp(filled.selectionExtent, 0, maskLength);
        return filled;
    }
    if (newValue == _lastNewValue)
        return oldValue;
    _lastNewValue = newValue;

    int cursor = newValue.selectionBase;
    if (cursor > maskLength)
        return oldValue;
    if (oldValue.text == newValue.text)
        return newValue;

    int i = _indexOfDifference(newValue.text, oldValue.text);
    QString result = oldValue.text;
    if (newValue.text.size() > oldValue.text.size()) {
        const QChar typed = newValue.text.at(i);
        if (isSeparatorPosition(i)) {
            ++i;
            ++cursor;
        }
        // Overtyping needs a slot to write into; a field that lost its mask refuses the edit.
        if (i >= result.size())
            return oldValue;
        result[i] = typed;
        if (isSeparatorPosition(cursor))
            ++cursor;
    } else if (newValue.text.size() < oldValue.text.size()) {
        if (result.at(i) != separator) {
            result[i] = placeholder;
            if (cursor == 3 || cursor == 6)
                --cursor;
        }
    } else {
        return oldValue;
    }

    if (!keepsMask(result))
        return oldValue;
    // A paste over a separator can push the cursor one past the end of the mask.
    cursor = std::min(cursor, maskLength);
    return TextEditingValue{result, cursor, cursor};
}
