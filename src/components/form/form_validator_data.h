#pragma once

#include "components/form/validator_field.h"

#include <QHash>
#include <QString>

// The snapshot a form holder sends to its listener. The holder has exactly one, changes it in place and
// sends it again at every notification.
struct FormValidatorData
{
    QHash<QString, ValidatorField> fields; // the set of keys never changes
    bool isValid = true;                   // the last verification pass found no error
    bool isLoading = false;                // a submission of this form is running
};
