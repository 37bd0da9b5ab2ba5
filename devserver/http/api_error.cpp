/*
 * Writes JSON replies. sendJson sets the status and body, and sendError wraps a code and optional
 * data in the shape that ApiError describes.
 */
#include "http/api_error.h"

namespace devserver {

void sendJson(httplib::Response &response, int status, const Json &body)
{
    response.status = status;
    // The replace handler turns invalid UTF-8 into U+FFFD instead of letting dump throw. Non-ASCII
    // text stays as UTF-8 because ensure_ascii is false.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
}

void sendError(httplib::Response &response, int status, const std::string &code, const Json &data)
{
    Json body{{"code", code}};
    // A null data, which is the default, leaves the "data" key out.
    if (!data.is_null())
        body["data"] = data;
    sendJson(response, status, body);
}

} // namespace devserver
