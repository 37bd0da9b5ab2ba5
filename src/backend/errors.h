#pragma once

#include <QString>
#include <exception>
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

// A local file could not be read or written (missing, locked, no permission, disk full). The message
// names the file and the system's reason.
class FileError : public std::runtime_error
{
public:
    FileError(const QString &message, const QString &path) : std::runtime_error(message.toStdString()), _path(path) { }
    const QString &path() const { return _path; }

private:
    QString _path;
};

// An operation was called without a form value it cannot do without (no file list for an upload).
class FormValueError : public std::runtime_error
{
public:
    explicit FormValueError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// The user stopped the request (or the screen that made it started another in its place). Not a failure:
// nothing is reported for it.
class TransferCancelled : public std::runtime_error
{
public:
    TransferCancelled() : std::runtime_error("transfer cancelled") { }
};

// The failure is a SocketFailure: the backend could not be reached at all.
bool isSocketFailure(const std::exception_ptr &error);
