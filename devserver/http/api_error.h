#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace devserver {

using Json = nlohmann::ordered_json;

// A refusal that becomes the reply {"code": ..., "data": ...} with its status.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const std::string &code, Json data = nullptr)
        : std::runtime_error(code), _status(status), _data(std::move(data))
    { }

    int status() const { return _status; }
    std::string code() const { return what(); }
    const Json &data() const { return _data; }

private:
    int _status;
    Json _data;
};

// Every JSON reply names its charset: the client decodes a reply without one as ISO-8859-1.
void sendJson(httplib::Response &response, int status, const Json &body);
void sendError(httplib::Response &response, int status, const std::string &code, const Json &data = nullptr);

} // namespace devserver
