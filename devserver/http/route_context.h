#pragma once

#include "auth/accounts.h"
#include "http/server_config.h"
#include "storage/database.h"

#include <httplib.h>

namespace devserver {

// What every endpoint family needs to register its routes (one source file per family).
struct RouteContext
{
    Database &database;
    const Accounts &accounts;
    const ServerConfig &config;
};

void registerAuthRoutes(httplib::Server &server, const RouteContext &context);
void registerInvoiceRoutes(httplib::Server &server, const RouteContext &context);
void registerAddressRoutes(httplib::Server &server, const RouteContext &context);
void registerNodeRoutes(httplib::Server &server, const RouteContext &context);

} // namespace devserver
