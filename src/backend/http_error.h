#pragma once

#include "backend/json.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

// The structured error body the backend sends with a failure status: {"code": "...", "data": {...}}.
struct HttpErrorData
{
    std::optional<QString> code;
    std::optional<Json> data; // always an object when present

    // Throws JsonTypeError when "code" is not text or "data" is not an object.
    static HttpErrorData fromJson(const Json &object);
    QString toString() const;
};

// Raised by every backend operation whose reply status lies outside 200–299.
class HttpError : public std::exception
{
public:
    HttpError(int code, std::optional<QString> message, std::optional<HttpErrorData> data);

    // Keeps the body as structured data when it is an error object, otherwise as the message text.
    static HttpError parse(int code, const QString &text);

    int code() const { return _code; }
    const std::optional<QString> &message() const { return _message; }
    const std::optional<HttpErrorData> &data() const { return _data; }

    QString toString() const;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    int _code;
    std::optional<QString> _message;
    std::optional<HttpErrorData> _data;
    std::string _what;
};
