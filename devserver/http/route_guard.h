#pragma once

#include "http/route_context.h"

#include <httplib.h>

#include <functional>

namespace devserver {

using SessionHandler = std::function<void(const httplib::Request &, httplib::Response &, const Session &)>;

// The handler with every exception turned into a JSON error reply: ApiError as it says, BadWorkbook as
// 400 "bad_workbook", WorkbookTooLarge as 413 "too_large", anything else as 500 "internal_error".
httplib::Server::Handler guarded(httplib::Server::Handler handler);
// The same, for a route that needs "Authorization: Bearer <token>" of an unexpired session (401
// "unauthorized" otherwise).
httplib::Server::Handler withSession(const RouteContext &context, SessionHandler handler);

} // namespace devserver
