#pragma once

#include "backend/zfile.h"

#include <QString>
#include <functional>
#include <optional>

// One named field of a form: its value (absent, a text, a picked file or a list of them), the message of
// its last failed test, and the tests themselves.
class ValidatorField
{
public:
    // A custom test: a message when `value` is wrong, nothing when it is right. `formValues` holds every
    // field's value as it stood at the start of the verification pass.
    using Validator = std::function<std::optional<QString>(const FormValue &value, const FormValues &formValues)>;
    using RequiredValidator = bool (*)(const FormValue &value);

    // `requiredMessage` makes the field required; a field with neither test is never in error.
    explicit ValidatorField(FormValue value = {}, std::optional<QString> requiredMessage = std::nullopt,
                            Validator validator = {});

    const FormValue &value() const { return _value; }
    void setValue(FormValue value) { _value = std::move(value); }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<QString> &requiredMessage() const { return _requiredMessage; }

    // Runs the tests (the required one only when `requiredOn`), stores the outcome in error() and
    // returns it. A missing required value shows the required message; the custom test is then not run.
    std::optional<QString> verify(bool requiredOn, const FormValues &formValues);

    // Present: any file or list of files (even an empty list), or a text that is not blank.
    static bool _requiredDefaultValidator(const FormValue &value);

private:
    FormValue _value;
    std::optional<QString> _error;
    std::optional<QString> _requiredMessage;
    RequiredValidator _requiredValidator = nullptr;
    Validator _validator;
};
