#pragma once

#include <QString>
#include <stdexcept>

// The error families every backend operation may raise besides HttpError. Screens tell them apart
// (a SocketFailure shows the connection card, everything else the general one).

// The backend could not be reached: connection refused, host not found, closed mid-exchange, timed out.
class SocketFailure : public std::runtime_error
{
public:
    explicit SocketFailure(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// A decoded JSON value does not have the type a record requires.
class JsonTypeError : public std::runtime_error
{
public:
    explicit JsonTypeError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// A text member does not have the format a record requires (an unparsable date, for instance).
class JsonFormatError : public std::runtime_error
{
public:
    explicit JsonFormatError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// The reply body is not JSON at all.
class JsonParseError : public std::runtime_error
{
public:
    explicit JsonParseError(const QString &message) : std::runtime_error(message.toStdString()) { }
};
