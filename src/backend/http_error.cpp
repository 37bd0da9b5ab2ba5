/*
 * Builds the error raised for a reply outside 200–299. `parse` reads the body as a JSON error
 * object and otherwise keeps the raw text as the message. The constructor renders toString once
 * into `_what`, so `what()` returns a stable pointer.
 */
#include "backend/http_error.h"

#include "backend/errors.h"

namespace {

QString orNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

HttpErrorData HttpErrorData::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "HttpErrorData");
    HttpErrorData result;
    result.code = JsonReader::optionalText(object, "code");
    // A "data" member that is present but not an object throws JsonTypeError.
    if (!JsonReader::isAbsent(object, "data")) {
        const Json &details = object.at("data");
        if (!details.is_object())
            throw JsonTypeError(QStringLiteral("member \"data\": expected an object"));
        result.data = details;
    }
    return result;
}

QString HttpErrorData::toString() const
{
    return QStringLiteral("HttpErrorData: code: %1, data %2")
        .arg(orNull(code), data ? JsonReader::toQString(data->dump()) : QStringLiteral("null"));
}

HttpError::HttpError(int code, std::optional<QString> message, std::optional<HttpErrorData> data)
    : _code(code), _message(std::move(message)), _data(std::move(data)), _what(toString().toStdString())
{ }

HttpError HttpError::parse(int code, const QString &text)
{
    try {
        return HttpError(code, std::nullopt, HttpErrorData::fromJson(JsonReader::parse(text)));
    } catch (const std::exception &) {
        return HttpError(code, text, std::nullopt);
    }
}

QString HttpError::toString() const
{
    return QStringLiteral("HttpError: code: %1, message: %2, data: %3")
        .arg(QString::number(_code), orNull(_message), _data ? _data->toString() : QStringLiteral("null"));
}
