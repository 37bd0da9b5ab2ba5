#pragma once

#include "components/text_input_formatter.h"

#include <QObject>
#include <memory>

class QLineEdit;

// Runs every user edit and selection change of a line edit through an input formatter and shows the
// value it returns. Programmatic changes (setText, clear) are taken as they are. The binding is a
// child of the line edit and lives as long as it.
class FormattedLineEditBinding : public QObject
{
    Q_OBJECT
public:
    FormattedLineEditBinding(QLineEdit *lineEdit, std::unique_ptr<TextInputFormatter> formatter);

    TextEditingValue value() const { return _value; }

private:
    TextEditingValue _read() const;
    void _show(const TextEditingValue &value);
    void _onTextEdited();
    void _onTextChanged();
    void _onSelectionMoved();

    QLineEdit *_lineEdit;
    std::unique_ptr<TextInputFormatter> _formatter;
    TextEditingValue _value; // what the field showed after the last formatted change
    bool _showing = false;
};
