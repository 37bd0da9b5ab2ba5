#pragma once

#include "auth/accounts.h"
#include "storage/database.h"

#include <string>

namespace devserver {

struct DemoAccount
{
    std::string matricule = "demo";
    std::string password = "demo1234";
};

// Fills an empty database (no user yet) with the demo user, the partners' billing addresses and
// six months of call and SMS invoices. Returns false, touching nothing, when the database has users.
bool seedDemo(Database &database, const Accounts &accounts, const DemoAccount &account);

} // namespace devserver
