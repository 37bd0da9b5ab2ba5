/*
 * A single-line text field whose QLineEdit sits in an OutlinedFrame above an error label, with
 * every edit passed through a chain of input formatters before the change callback sees it. _value
 * holds the text and selection last taken from the line edit. textEdited, and textChanged when it
 * carries text not yet taken, lead to _takeEdit, which formats the new value against _value,
 * writes it back when a formatter altered it and reports changed text. Cursor and selection moves
 * only refresh _value, and an event filter shows the hint as placeholder only while the line edit
 * has the focus.
 */
#include "components/form/my_outline_text_field.h"

#include "components/form/outlined_frame.h"
#include "components/form/secret_text_accessibility.h"
#include "components/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int errorTextSize = 12;

} // namespace

MyOutlineTextField::MyOutlineTextField(const QString &initialText, const QString &label, ChangeCallback onChanged,
                                       char16_t icon, MyOutlineTextFieldOptions options, QWidget *parent)
    : QWidget(parent),
      _onChanged(std::move(onChanged)),
      _inputFormatters(std::move(options.inputFormatters)),
      _lineEdit(new QLineEdit(initialText)),
      _error(new QLabel)
{
    _lineEdit->setObjectName(QStringLiteral("input"));
    _lineEdit->setAccessibleName(label);
    _lineEdit->setFrame(false);
    QFont font = _lineEdit->font();
    font.setPixelSize(16);
    _lineEdit->setFont(font);
    // Transparent over the frame; hidden input shows "•" whatever the style's own bullet.
    _lineEdit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; "
                                            "lineedit-password-character: 8226; }"));
    // Hidden input also installs the accessibility filter for hidden line edits; a second hidden
    // field installs nothing more.
    if (options.obscureText) {
        installSecretTextAccessibility();
        _lineEdit->setEchoMode(QLineEdit::Password);
    }
    _hintText = options.hintText;
    // The filter is installed only when there is a hint to show.
    if (!_hintText.isEmpty())
        _lineEdit->installEventFilter(this);

    _frame = new OutlinedFrame(label, _lineEdit, icon, this);
    // The label floats from the start when the field opens with text.
    _frame->setHasContent(!initialText.isEmpty());
    setFocusProxy(_lineEdit);

    _error->setObjectName(QStringLiteral("errorText"));
    _error->setWordWrap(true);
    QFont errorFont = _error->font();
    errorFont.setPixelSize(errorTextSize);
    _error->setFont(errorFont);
    _error->setContentsMargins(12, 4, 12, 0);
    // Caps the error label at its 4px top margin plus two lines, so a longer message cannot grow
    // the field.
    _error->setMaximumHeight(4 + 2 * QFontMetrics(errorFont).lineSpacing());
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::current().error.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_frame);
    layout->addWidget(_error);
    // Runs once the frame exists, since setErrorText also sets the frame's error state; with no
    // message the label is hidden.
    setErrorText(options.errorText);

    // Taken before the signals are connected, so the first edit is formatted against the initial
    // text and cursor.
    _value = _valueOfLineEdit();
    connect(_lineEdit, &QLineEdit::textEdited, this, &MyOutlineTextField::_takeEdit);
    connect(_lineEdit, &QLineEdit::textChanged, this, &MyOutlineTextField::_onTextChanged);
    connect(_lineEdit, &QLineEdit::cursorPositionChanged, this, &MyOutlineTextField::_onCursorMoved);
    connect(_lineEdit, &QLineEdit::selectionChanged, this, &MyOutlineTextField::_onCursorMoved);
}

// An empty but present message still shows the (blank) label and puts the frame in error; the
// message also becomes the line edit's accessible description.
void MyOutlineTextField::setErrorText(const std::optional<QString> &errorText)
{
    _error->setText(errorText.value_or(QString()));
    _error->setVisible(errorText.has_value());
    _frame->setInError(errorText.has_value());
    _lineEdit->setAccessibleDescription(errorText.value_or(QString()));
}

// Without a selection, base and extent are both the cursor; e.g. text selected from 2 to 5 with
// the cursor at 2 gives base 5, extent 2. The composing range stays -1.
TextEditingValue MyOutlineTextField::_valueOfLineEdit() const
{
    TextEditingValue value;
    value.text = _lineEdit->text();
    const int cursor = _lineEdit->cursorPosition();
    value.selectionBase = cursor;
    value.selectionExtent = cursor;
    if (_lineEdit->hasSelectedText()) {
        const int start = _lineEdit->selectionStart();
        const int end = _lineEdit->selectionEnd();
        // The extent is the end the cursor sits at.
        value.selectionBase = cursor == start ? end : start;
        value.selectionExtent = cursor;
    }
    return value;
}

void MyOutlineTextField::_showValue(const TextEditingValue &value)
{
    // Signals are blocked so writing the formatted value back does not re-enter _takeEdit or
    // _onCursorMoved.
    const QSignalBlocker blocker(_lineEdit);
    if (_lineEdit->text() != value.text)
        _lineEdit->setText(value.text);
    const int length = int(value.text.size());
    // Formatter output is clamped to the text; e.g. on "abc" a base of -1 becomes 0 and an extent
    // of 9 becomes 3.
    const int base = std::clamp(value.selectionBase, 0, length);
    const int extent = std::clamp(value.selectionExtent, 0, length);
    if (base == extent)
        _lineEdit->setCursorPosition(extent);
    else
        _lineEdit->setSelection(base, extent - base);
}

// Each formatter gets the value before the edit and the previous formatter's output, so formatters
// f then g give g(old, f(old, edited)). The callback runs only when the text differs from the old
// text, so a refused edit or a selection-only change reports nothing.
void MyOutlineTextField::_takeEdit()
{
    const TextEditingValue oldValue = _value;
    const TextEditingValue edited = _valueOfLineEdit();
    TextEditingValue formatted = edited;
    for (const TextInputFormatter &format : std::as_const(_inputFormatters))
        formatted = format(oldValue, formatted);
    if (formatted != edited)
        _showValue(formatted);
    _value = formatted;
    _frame->setHasContent(!formatted.text.isEmpty());
    if (formatted.text != oldValue.text && _onChanged)
        _onChanged(formatted.text);
}

void MyOutlineTextField::_onTextChanged()
{
    // A typed edit was taken already (textEdited comes first). Any other change, such as a text set by
    // dictation software through the accessibility interface, is an edit all the same: formatted and passed
    // on, or the form would not know what the field shows.
    if (_lineEdit->text() != _value.text)
        _takeEdit();
}

void MyOutlineTextField::_onCursorMoved()
{
    // Keeps _value current, so the next edit's old value holds where the cursor and selection
    // were.
    _value = _valueOfLineEdit();
}

bool MyOutlineTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The placeholder holds the hint only while focused and is cleared on focus loss; the event is
    // passed on either way.
    if (watched == _lineEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        _lineEdit->setPlaceholderText(event->type() == QEvent::FocusIn ? _hintText : QString());
    return QWidget::eventFilter(watched, event);
}
