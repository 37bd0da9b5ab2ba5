#pragma once

#include "components/text_editing_value.h"

// Rewrites each edit of a text field: given the value before and after the user's edit, returns the
// value the field is to show.
class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) = 0;
};
