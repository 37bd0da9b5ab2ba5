#pragma once

#include "backend/utils.h"

// The criteria of the invoice list's first query: every invoice, whatever its type and date.
struct SearchModel
{
    // "type" → "null", "date" → "null": the four-letter text the backend reads as "any", not an
    // absent value, so both parameters are sent.
    QueryMap toMap() const;
};
