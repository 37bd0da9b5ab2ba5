/*
 * Passes a QLineEdit's user edits and selection moves through one owned formatter. _value is the
 * last value shown; _show records it and writes it to the line edit, while _showing keeps the
 * binding's own writes from being handled again. Text set by the program is adopted into _value
 * unformatted.
 */
#include "components/formatted_line_edit_binding.h"

#include <QLineEdit>

FormattedLineEditBinding::FormattedLineEditBinding(QLineEdit *lineEdit, std::unique_ptr<TextInputFormatter> formatter)
    : QObject(lineEdit), _lineEdit(lineEdit), _formatter(std::move(formatter)), _value(_read())
{
    // textEdited comes before textChanged and cursorPositionChanged for a user's edit, so by the
    // time the latter two arrive the formatted value is already shown.
    connect(lineEdit, &QLineEdit::textEdited, this, &FormattedLineEditBinding::_onTextEdited);
    connect(lineEdit, &QLineEdit::textChanged, this, &FormattedLineEditBinding::_onTextChanged);
    connect(lineEdit, &QLineEdit::cursorPositionChanged, this, &FormattedLineEditBinding::_onSelectionMoved);
    connect(lineEdit, &QLineEdit::selectionChanged, this, &FormattedLineEditBinding::_onSelectionMoved);
}

TextEditingValue FormattedLineEditBinding::_read() const
{
    const int cursor = _lineEdit->cursorPosition();
    int anchor = cursor;
    if (_lineEdit->hasSelectedText()) {
        const int start = _lineEdit->selectionStart();
        // The anchor is the selection end opposite the cursor; e.g. "abcdef" selected from 1 to 4
        // with the cursor at 1 gives anchor 4, cursor 1.
        anchor = cursor == start ? start + _lineEdit->selectedText().size() : start;
    }
    return TextEditingValue{_lineEdit->text(), anchor, cursor};
}

void FormattedLineEditBinding::_show(const TextEditingValue &value)
{
    _value = value;
    // _value is updated even when nothing needs writing; the line edit is touched only when its
    // text or selection differ.
    if (_read() == value)
        return;
    _showing = true;
    if (_lineEdit->text() != value.text)
        _lineEdit->setText(value.text);
    if (value.selectionBase == value.selectionExtent)
        _lineEdit->setCursorPosition(value.selectionExtent);
    else
        _lineEdit->setSelection(value.selectionBase, value.selectionExtent - value.selectionBase);
    _showing = false;
}

void FormattedLineEditBinding::_onTextEdited()
{
    if (_showing)
        return;
    _show(_formatter->formatEditUpdate(_value, _read()));
}

void FormattedLineEditBinding::_onTextChanged()
{
    // A user's edit has been formatted already; a different text here was set by the program.
    if (_showing || _lineEdit->text() == _value.text)
        return;
    _value = _read();
}

void FormattedLineEditBinding::_onSelectionMoved()
{
    if (_showing)
        return;
    const TextEditingValue current = _read();
    // Formats only a pure move: an unchanged value, or one whose text differs from _value, is left
    // alone here.
    if (current == _value || current.text != _value.text)
        return;
    _show(_formatter->formatEditUpdate(_value, current));
}
