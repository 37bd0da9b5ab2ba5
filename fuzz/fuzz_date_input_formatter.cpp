// DateInputFormatter driven as the date field drives it: a line edit whose user types, pastes, deletes,
// selects and moves the cursor; every edit goes through the formatter, which the field then shows.
// Invariant: once the field holds text, it is ten characters with exactly two "/", at 2 and 5, and the
// cursor and selection stay within 0–10.
#include "components/form/date_input_formatter.h"
#include "fuzz_checks.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// What a single-line edit holds: its text, the cursor and the anchor of a selection (equal when none).
struct LineEdit
{
    QString text;
    int cursor = 0;
    int anchor = 0;

    int selectionStart() const { return std::min(cursor, anchor); }
    int selectionEnd() const { return std::max(cursor, anchor); }

    TextEditingValue value() const { return {text, anchor, cursor, -1, -1}; }

    // Replaces the selection (or inserts at the cursor) with `typed`, as typing or pasting does.
    void replaceSelection(const QString &typed)
    {
        text.replace(selectionStart(), selectionEnd() - selectionStart(), typed);
        cursor = anchor = selectionStart() + int(typed.size());
    }

    void removeRange(int start, int end)
    {
        text.remove(start, end - start);
        cursor = anchor = start;
    }

    void show(const TextEditingValue &value)
    {
        text = value.text;
        const int length = int(text.size());
        anchor = std::clamp(value.selectionBase, 0, length);
        cursor = std::clamp(value.selectionExtent, 0, length);
    }
};

QString consumeTyped(FuzzedDataProvider &input)
{
    // Mostly digits and the separator, sometimes anything a keyboard or the clipboard can give.
    static const QString common = QStringLiteral("0123456789/-");
    if (input.ConsumeBool()) {
        QString typed;
        const int length = input.ConsumeIntegralInRange(1, 12);
        for (int i = 0; i < length; ++i)
            typed += common.at(input.ConsumeIntegralInRange<qsizetype>(0, common.size() - 1));
        return typed;
    }
    const std::string bytes = input.ConsumeRandomLengthString(16);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void checkInvariant(const TextEditingValue &shown)
{
    if (shown.text.isEmpty())
        return;
    FUZZ_CHECK(shown.text.size() == 10);
    FUZZ_CHECK(shown.text.count(u'/') == 2);
    FUZZ_CHECK(shown.text.at(2) == u'/' && shown.text.at(5) == u'/');
    FUZZ_CHECK(shown.selectionBase >= 0 && shown.selectionBase <= 10);
    FUZZ_CHECK(shown.selectionExtent >= 0 && shown.selectionExtent <= 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    DateInputFormatter formatter;
    LineEdit field;
    TextEditingValue current = field.value();

    while (input.remaining_bytes() > 0) {
        const int length = int(field.text.size());
        const QString before = field.text;
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: // type or paste
            field.replaceSelection(consumeTyped(input));
            break;
        case 1: // Backspace
            if (field.cursor != field.anchor)
                field.removeRange(field.selectionStart(), field.selectionEnd());
            else if (field.cursor > 0)
                field.removeRange(field.cursor - 1, field.cursor);
            break;
        case 2: // Delete
            if (field.cursor != field.anchor)
                field.removeRange(field.selectionStart(), field.selectionEnd());
            else if (field.cursor < length)
                field.removeRange(field.cursor, field.cursor + 1);
            break;
        case 3: // click or arrow keys: the field remembers where the cursor went
            field.cursor = field.anchor = input.ConsumeIntegralInRange(0, length);
            current = field.value();
            continue;
        case 4: // select a range with the mouse or Shift+arrows
            field.anchor = input.ConsumeIntegralInRange(0, length);
            field.cursor = input.ConsumeIntegralInRange(0, length);
            current = field.value();
            continue;
        default: // select all
            field.anchor = 0;
            field.cursor = length;
            current = field.value();
            continue;
        }
        // A line edit reports an edit only when its text changed.
        if (field.text == before) {
            current = field.value();
            continue;
        }
        const TextEditingValue shown = formatter.formatEditUpdate(current, field.value());
        checkInvariant(shown);
        field.show(shown);
        current = shown;
    }
    return 0;
}
