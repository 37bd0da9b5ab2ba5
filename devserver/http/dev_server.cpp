#include "http/dev_server.h"

#include "http/api_error.h"
#include "http/compression.h"

#include <iostream>
#include <stdexcept>

namespace devserver {

namespace {

// Replies that the HTTP library makes itself (no route, body too large, malformed request) get the
// same JSON error body as ours.
std::string codeForStatus(int status)
{
    switch (status) {
    case 404:
        return "not_found";
    case 413:
        return "too_large";
    case 400:
        return "bad_request";
    default:
        return "error";
    }
}

} // namespace

DevServer::DevServer(ServerConfig config)
    : _config(std::move(config)),
      _database(_config.database),
      _accounts(_database, _config.tokenLifetimeSeconds, _config.clock),
      _context{_database, _accounts, _config}
{
    _http.set_payload_max_length(_config.maxUploadBytes);
    // Without this a stop waits for idle keep-alive connections for five seconds.
    _http.set_keep_alive_timeout(1);
    // A clerk's slow link can pause longer than the library's 5 s in the middle of a workbook; web servers in
    // front of real backends wait about a minute before they give up on a body.
    _http.set_read_timeout(60);
    _http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            sendError(response, response.status, codeForStatus(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The status line and headers go out in one write and the body in another: with Nagle's algorithm on,
    // the body of a short reply would wait for the client to acknowledge the headers, a whole round trip
    // on a slow line. Web servers in front of real backends send at once (nginx's tcp_nodelay).
    _http.set_tcp_nodelay(true);
    _http.set_post_routing_handler(compressJsonReply);
    if (_config.logRequests) {
        // Method, path and status only: never a header, so never a password or a token.
        _http.set_logger([](const httplib::Request &request, const httplib::Response &response) {
            std::cerr << request.method << ' ' << request.path << ' ' << response.status << std::endl;
        });
    }
    registerAuthRoutes(_http, _context);
    registerInvoiceRoutes(_http, _context);
    registerAddressRoutes(_http, _context);
    registerNodeRoutes(_http, _context);
}

int DevServer::bind()
{
    if (_config.port == 0) {
        const int port = _http.bind_to_any_port(_config.host);
        if (port < 0)
            throw std::runtime_error("cannot listen on " + _config.host);
        return port;
    }
    if (!_http.bind_to_port(_config.host, _config.port))
        throw std::runtime_error("cannot listen on " + _config.host + ":" + std::to_string(_config.port));
    return _config.port;
}

bool DevServer::listen()
{
    return _http.listen_after_bind();
}

void DevServer::stop()
{
    _http.stop();
}

} // namespace devserver
