#pragma once

#include "http/route_context.h"

#include <functional>
#include <httplib.h>
#include <optional>

namespace devserver {

using SessionHandler = std::function<void(const httplib::Request &, httplib::Response &, const Session &)>;

// Runs `call`, turning every exception into a JSON error reply: ApiError as it says, BadWorkbook as
// 400 "bad_workbook", WorkbookTooLarge as 413 "too_large", anything else as 500 "internal_error".
void runGuarded(const httplib::Request &request, httplib::Response &response, const std::function<void()> &call);
// The session of the request's "Authorization: Bearer <token>", when the token is known and unexpired.
std::optional<Session> findSession(const RouteContext &context, const httplib::Request &request);

// The handler run through runGuarded.
httplib::Server::Handler guarded(httplib::Server::Handler handler);
// The same, for a route that needs "Authorization: Bearer <token>" of an unexpired session (401
// "unauthorized" otherwise).
httplib::Server::Handler withSession(const RouteContext &context, SessionHandler handler);

} // namespace devserver
