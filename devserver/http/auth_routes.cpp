/*
 * Registers the sign-in, user lookup and password change endpoints. Sign-in is wrapped only by
 * guarded and reads HTTP Basic credentials. The other two go through withSession and receive the
 * caller's Session. Refusals are thrown as ApiError with a status and code, which per ApiError
 * become the reply.
 */
#include "auth/secrets.h"
#include "http/api_error.h"
#include "http/json_records.h"
#include "http/route_guard.h"
#include "storage/user_store.h"

namespace devserver {

namespace {

void authenticate(const RouteContext &context, const httplib::Request &request, httplib::Response &response)
{
    // httplib returns an empty string for a missing header, which parseBasicAuthorization refuses.
    const auto credentials = parseBasicAuthorization(request.get_header_value("Authorization"));
    // signIn is skipped for a malformed header, so no header, a bad header and wrong credentials
    // all end in the same 401.
    const auto signIn = credentials ? context.accounts.signIn(credentials->first, credentials->second) : std::nullopt;
    if (!signIn)
        throw ApiError(401, "wrong_credentials");
    sendJson(response, 200, {{"_id", signIn->userId}, {"accessToken", signIn->accessToken}});
}

void getUser(const RouteContext &context, const httplib::Request &request, httplib::Response &response,
             const Session &session)
{
    // matches[1] is the single path segment captured by the route's pattern.
    const std::string id = request.matches[1];
    // Users read only their own record here. Another user's id gives 403 when it exists and 404
    // otherwise.
    if (id == session.user.publicId) {
        sendJson(response, 200, userJson(session.user));
        return;
    }
    const bool exists = context.database.read(
        [&](const Connection &connection) { return UserStore(connection).byPublicId(id).has_value(); });
    if (exists)
        throw ApiError(403, "forbidden");
    throw ApiError(404, "not_found");
}

void changePassword(const RouteContext &context, const httplib::Request &request, httplib::Response &response,
                    const Session &session)
{
    // With exceptions off, invalid JSON yields a discarded value. That value fails is_object and
    // falls into the same 400.
    const auto body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("oldPassword") || !body["oldPassword"].is_string()
        || !body.contains("newPassword") || !body["newPassword"].is_string())
        throw ApiError(400, "bad_request", {{"message", "Objet JSON attendu : oldPassword et newPassword (textes)"}});

    // Each case of the switch either throws or sends the reply and returns.
    switch (context.accounts.changePassword(session, body["oldPassword"].get<std::string>(),
                                            body["newPassword"].get<std::string>())) {
    case PasswordChange::WrongPassword:
        throw ApiError(401, "wrong_password");
    case PasswordChange::TooShort:
        throw ApiError(400, "weak_password",
                       {{"minimumLength", Accounts::minimumPasswordLength},
                        {"message", "Le nouveau mot de passe doit compter au moins "
                                        + std::to_string(Accounts::minimumPasswordLength) + " caractères"}});
    case PasswordChange::Changed:
        sendJson(response, 200, {{"ok", true}});
        return;
    }
}

} // namespace

void registerAuthRoutes(httplib::Server &server, const RouteContext &context)
{
    // Sign-in uses guarded rather than withSession, because the caller has no token until this
    // reply.
    server.Get("/api/v1/authenticate",
               guarded([&context](const httplib::Request &request, httplib::Response &response) {
                   authenticate(context, request, response);
               }));
    // The raw-string pattern captures one path segment, without slashes, as the user id.
    server.Get(
        R"(/api/v1/users/([^/]+))",
        withSession(context, [&context](const httplib::Request &request, httplib::Response &response,
                                        const Session &session) { getUser(context, request, response, session); }));
    server.Post("/api/v1/users-change-password",
                withSession(context, [&context](const httplib::Request &request, httplib::Response &response,
                                                const Session &session) {
                    changePassword(context, request, response, session);
                }));
}

} // namespace devserver
