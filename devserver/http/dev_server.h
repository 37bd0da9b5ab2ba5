#pragma once

#include "auth/accounts.h"
#include "http/route_context.h"
#include "http/server_config.h"
#include "storage/database.h"

#include <httplib.h>

namespace devserver {

// The stand-in backend: the database, the accounts and the HTTP server with every route. Tests run it in
// a thread of their own; the executable runs it on its main thread.
class DevServer
{
public:
    explicit DevServer(ServerConfig config);

    Database &database() { return _database; }
    const Accounts &accounts() const { return _accounts; }

    // Binds the configured host and port (port 0: any free one) and returns the port; throws when taken.
    int bind();
    // Serves requests until stop(); call after bind().
    bool listen();
    bool isRunning() const { return _http.is_running(); }
    void stop();

private:
    ServerConfig _config;
    Database _database;
    Accounts _accounts;
    RouteContext _context;
    httplib::Server _http;
};

} // namespace devserver
