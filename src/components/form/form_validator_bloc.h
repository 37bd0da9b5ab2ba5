#pragma once

#include "components/form/form_validator_data.h"

#include <QObject>
#include <stdexcept>

// changeValue() with a key the form does not have.
class UnknownFieldError : public std::invalid_argument
{
public:
    explicit UnknownFieldError(const QString &key)
        : std::invalid_argument(QStringLiteral("field with key: %1 not found").arg(key).toStdString())
    { }
};

// The form holder of a screen: named fields, their verification, the validity and loading flags, and a
// change stream. Every operation queues exactly one notification; notifications arrive in order on a later
// turn of the event loop, never from inside the call, each carrying the one (shared, live) snapshot.
class FormValidatorBloc : public QObject
{
    Q_OBJECT
public:
    explicit FormValidatorBloc(QHash<QString, ValidatorField> fields, QObject *parent = nullptr);

    const FormValidatorData &data() const { return _data; }

    // Stores `value` and verifies every field, with the required tests only after the first validate().
    // Throws UnknownFieldError (changing nothing, notifying nothing) for a key the form does not have.
    void changeValue(const QString &key, FormValue value);
    // From now on required tests run; verifies every field and returns whether none is in error.
    bool validate();
    // Leaves the errors and isValid as they are.
    void setLoadingStatus(bool loading);
    // Each field's current value, by key.
    FormValues getFormValues() const;
    // Closes the stream: notifications still queued are dropped and none follow.
    void dispose();

Q_SIGNALS:
    // The change stream ("listen"); one listener, a FormValidatorBuilder.
    void changed(const FormValidatorData &data);

private:
    bool _verifyAllFields(bool requiredOn);
    void _notify();

    FormValidatorData _data;
    bool _submitted = false;
    bool _closed = false;
};
