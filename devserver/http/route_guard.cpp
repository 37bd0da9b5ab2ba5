/*
 * Wraps route handlers so that exceptions become JSON error replies and, for withSession, a bearer
 * session is required before the handler runs.
 */
#include "http/route_guard.h"

#include "http/api_error.h"
#include "xlsx/bad_workbook.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace devserver {

namespace {

std::optional<std::string> bearerToken(const httplib::Request &request)
{
    constexpr std::string_view scheme = "Bearer ";
    const auto header = request.get_header_value("Authorization");
    // The scheme is compared without case, so "bearer abc" is accepted; the header must be longer
    // than "Bearer ", so the scheme alone gives no token, and the token is the rest as sent,
    // untrimmed.
    if (header.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), header.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return std::nullopt;
    return header.substr(scheme.size());
}

} // namespace

void runGuarded(const httplib::Request &request, httplib::Response &response, const std::function<void()> &call)
{
    try {
        call();
    } catch (const ApiError &error) {
        sendError(response, error.status(), error.code(), error.data());
    } catch (const BadWorkbook &error) {
        sendError(response, 400, "bad_workbook",
                  {{"row", error.row()}, {"column", error.column()}, {"message", error.what()}});
    } catch (const WorkbookTooLarge &) {
        sendError(response, 413, "too_large");
    } catch (const std::exception &error) {
        // Only this case is logged, with method, path and message; the client gets no detail.
        std::cerr << request.method << ' ' << request.path << ": " << error.what() << std::endl;
        sendError(response, 500, "internal_error");
    }
}

std::optional<Session> findSession(const RouteContext &context, const httplib::Request &request)
{
    const auto token = bearerToken(request);
    // Without a token the accounts are never consulted.
    return token ? context.accounts.session(*token) : std::nullopt;
}

httplib::Server::Handler guarded(httplib::Server::Handler handler)
{
    return [handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        runGuarded(request, response, [&] { handler(request, response); });
    };
}

httplib::Server::Handler withSession(const RouteContext &context, SessionHandler handler)
{
    return guarded(
        [&context, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
            const auto session = findSession(context, request);
            // Thrown inside guarded, so the 401 goes out as a JSON error reply.
            if (!session)
                throw ApiError(401, "unauthorized");
            handler(request, response, *session);
        });
}

} // namespace devserver
