#pragma once

#include "billing/invoice.h"
#include "http/api_error.h"
#include "storage/user_store.h"

namespace devserver {

// The members the client decodes, with their JSON types: texts, integers for counts and numbers, null for
// figures that do not apply to the kind of traffic.
Json invoiceJson(const Invoice &invoice);
Json userJson(const UserRecord &user);

} // namespace devserver
