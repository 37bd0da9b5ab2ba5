#pragma once

#include "components/form/text_editing_value.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class OutlinedFrame;
class QLabel;
class QLineEdit;

// Every member has an initialiser, so a designated initialiser may leave any of them out.
struct MyOutlineTextFieldOptions
{
    std::optional<QString> errorText{};
    // Applied in order to every edit; the change callback receives the result.
    TextInputFormatters inputFormatters{};
    // Hidden input: every character is drawn as "•".
    bool obscureText = false;
    // Shown in the empty field while it has the focus (the label has floated out of its way then).
    QString hintText{};
};

// A single-line outlined text field with a floating label, a leading icon and its error text under it
// (at most two lines). The field owns its text: the initial text is used once.
class MyOutlineTextField : public QWidget
{
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(const QString &text)>;

    MyOutlineTextField(const QString &initialText, const QString &label, ChangeCallback onChanged, char16_t icon,
                       MyOutlineTextFieldOptions options = {}, QWidget *parent = nullptr);

    // Nothing hides the error line.
    void setErrorText(const std::optional<QString> &errorText);
    QLineEdit *lineEdit() const { return _lineEdit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _onTextEdited();
    void _onTextChanged();
    void _onCursorMoved();
    TextEditingValue _valueOfLineEdit() const;
    void _showValue(const TextEditingValue &value);

    ChangeCallback _onChanged;
    TextInputFormatters _inputFormatters;
    QLineEdit *_lineEdit;
    OutlinedFrame *_frame;
    QLabel *_error;
    QString _hintText;
    TextEditingValue _value; // what the field showed before the edit being handled
};
