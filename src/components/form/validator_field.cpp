/*
 * Holds one form field's value and its tests: the required check, bound only when a required
 * message is given, and an optional custom validator.
 */
#include "components/form/validator_field.h"

ValidatorField::ValidatorField(FormValue value, std::optional<QString> requiredMessage, Validator validator)
    : _value(std::move(value)),
      _requiredMessage(std::move(requiredMessage)),
      _requiredValidator(_requiredMessage ? &ValidatorField::_requiredDefaultValidator : nullptr),
      _validator(std::move(validator))
{ }

std::optional<QString> ValidatorField::verify(bool requiredOn, const FormValues &formValues)
{
    // The required test wins; when skipped or passed the custom test runs, and with neither the
    // error is cleared.
    if (requiredOn && _requiredValidator && !_requiredValidator(_value))
        _error = _requiredMessage;
    else if (_validator)
        _error = _validator(_value, formValues);
    else
        _error.reset();
    return _error;
}

bool ValidatorField::_requiredDefaultValidator(const FormValue &value)
{
    // monostate is the absent value; "  " trims to empty and fails.
    if (std::holds_alternative<std::monostate>(value))
        return false;
    if (const auto *text = std::get_if<QString>(&value))
        return !text->trimmed().isEmpty();
    return true;
}
