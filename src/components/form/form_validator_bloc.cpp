/*
 * Verifies every field after each change and queues a notification of the one shared snapshot.
 * validate() turns on required tests for all later changes, and dispose() silences the
 * notifications.
 */
#include "components/form/form_validator_bloc.h"

#include <QMetaObject>

FormValidatorBloc::FormValidatorBloc(QHash<QString, ValidatorField> fields, QObject *parent)
    : QObject(parent), _data{std::move(fields)}
{ }

void FormValidatorBloc::changeValue(const QString &key, FormValue value)
{
    const auto field = _data.fields.find(key);
    if (field == _data.fields.end())
        throw UnknownFieldError(key);
    field->setValue(std::move(value));
    // Until validate() has run, _submitted is false, so required tests are skipped while the form
    // is still being filled.
    _verifyAllFields(_submitted);
}

bool FormValidatorBloc::validate()
{
    _submitted = true;
    return _verifyAllFields(true);
}

void FormValidatorBloc::setLoadingStatus(bool loading)
{
    _data.isLoading = loading;
    _notify();
}

FormValues FormValidatorBloc::getFormValues() const
{
    FormValues values;
    for (auto it = _data.fields.cbegin(); it != _data.fields.cend(); ++it)
        values.insert(it.key(), it->value());
    return values;
}

void FormValidatorBloc::dispose()
{
    _closed = true;
}

bool FormValidatorBloc::_verifyAllFields(bool requiredOn)
{
    // One picture of the values for the whole pass, so every custom test sees the same form.
    const FormValues values = getFormValues();
    bool valid = true;
    for (ValidatorField &field : _data.fields)
        valid = !field.verify(requiredOn, values).has_value() && valid;
    _data.isValid = valid;
    _notify();
    return valid;
}

void FormValidatorBloc::_notify()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The check runs when the queued call executes, so notifications queued before
            // dispose() are dropped too.
            if (!_closed)
                Q_EMIT changed(_data);
        },
        Qt::QueuedConnection);
}
