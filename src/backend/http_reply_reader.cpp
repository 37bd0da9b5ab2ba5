#include "backend/http_reply_reader.h"

#include "backend/errors.h"

#include <QList>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Far above any real header block or chunk line: past it, the peer is not sending HTTP.
constexpr qsizetype maximumHeadSize = 64 * 1024;
constexpr qsizetype maximumLineSize = 4 * 1024;

[[noreturn]] void notHttp(const QString &what)
{
    throw SocketFailure(QStringLiteral("The backend's reply is not valid HTTP: %1").arg(what));
}

// Where the head in `bytes` ends, just past its empty line (CRLF, or a bare LF as lenient peers send), or
// -1 while it has not all come. The search starts at `from`: what came before was searched already.
qsizetype headEnd(const QByteArray &bytes, qsizetype from)
{
    const qsizetype crlf = bytes.indexOf("\n\r\n", from);
    const qsizetype lf = bytes.indexOf("\n\n", from);
    if (crlf < 0 && lf < 0)
        return -1;
    if (lf < 0 || (crlf >= 0 && crlf < lf))
        return crlf + 3;
    return lf + 2;
}

std::optional<qint64> decimal(QByteArrayView text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    return text.toLongLong();
}

} // namespace

void HttpReplyReader::feed(QByteArrayView bytes)
{
    _pending.append(bytes);
    _advance();
}

void HttpReplyReader::finishAtClose()
{
    if (_state == State::BodyToClose)
        _state = State::Complete;
    if (_state != State::Complete)
        throw SocketFailure(QStringLiteral("Connection closed before the whole reply arrived"));
}

HttpReply HttpReplyReader::take()
{
    Q_ASSERT(isComplete());
    return std::exchange(_reply, {});
}

void HttpReplyReader::_advance()
{
    QByteArray line;
    for (;;) {
        switch (_state) {
        case State::Head: {
            const qsizetype end = headEnd(_pending, _searched);
            if (end < 0) {
                if (_pending.size() > maximumHeadSize)
                    notHttp(QStringLiteral("headers without end"));
                // The empty line may begin in what has come and end in what comes next.
                _searched = std::max<qsizetype>(0, _pending.size() - 2);
                return;
            }
            _searched = 0;
            const QByteArray head = _pending.first(end);
            _pending.remove(0, end);
            _readHead(head);
            break;
        }
        case State::Body:
            if (!_takeBody())
                return;
            _state = State::Complete;
            break;
        case State::ChunkSize: {
            if (!_takeLine(line))
                return;
            // The size in hexadecimal, then maybe extensions after a semicolon, which say nothing to us.
            const qsizetype extensions = line.indexOf(';');
            const QByteArray digits = (extensions < 0 ? line : line.first(extensions)).trimmed();
            bool ok = false;
            const qint64 size = digits.toLongLong(&ok, 16);
            if (!ok || size < 0 || digits.startsWith('-') || digits.startsWith('+'))
                notHttp(QStringLiteral("a chunk size of \"%1\"").arg(QString::fromLatin1(digits)));
            _remaining = size;
            _state = size == 0 ? State::Trailer : State::ChunkData;
            break;
        }
        case State::ChunkData:
            if (!_takeBody())
                return;
            _state = State::ChunkEnd;
            break;
        case State::ChunkEnd:
            if (!_takeLine(line))
                return;
            if (!line.isEmpty())
                notHttp(QStringLiteral("a chunk longer than its size"));
            _state = State::ChunkSize;
            break;
        case State::Trailer:
            // Trailer fields, up to an empty line; nothing here reads them.
            if (!_takeLine(line))
                return;
            if (line.isEmpty())
                _state = State::Complete;
            break;
        case State::BodyToClose:
            _reply.body.append(std::exchange(_pending, {}));
            return;
        case State::Complete:
            // Whatever follows the reply belongs to no request of ours.
            _pending.clear();
            return;
        }
    }
}

void HttpReplyReader::_readHead(QByteArrayView head)
{
    QList<QByteArrayView> lines;
    for (QByteArrayView rest = head; !rest.isEmpty();) {
        const qsizetype newline = rest.indexOf('\n');
        QByteArrayView current = rest.first(newline);
        if (current.endsWith('\r'))
            current.chop(1);
        lines.append(current);
        rest = rest.sliced(newline + 1);
    }
    // "HTTP/1.1 200 OK": the version, a three-digit status, then a reason phrase that may be empty.
    const QByteArrayView statusLine = lines.value(0);
    const bool wellFormed = statusLine.startsWith("HTTP/1.") && statusLine.size() >= 12 && statusLine.at(8) == ' '
                            && (statusLine.size() == 12 || statusLine.at(12) == ' ');
    const std::optional<qint64> status = wellFormed ? decimal(statusLine.sliced(9, 3)) : std::nullopt;
    if (!status)
        notHttp(QStringLiteral("a status line of \"%1\"")
                    .arg(QString::fromLatin1(statusLine.first(std::min<qsizetype>(40, statusLine.size())))));

    std::optional<qint64> length;
    bool chunked = false;
    QByteArray contentType;
    for (const QByteArrayView field : lines.sliced(1)) {
        if (field.isEmpty())
            continue;
        const qsizetype colon = field.indexOf(':');
        if (colon <= 0)
            notHttp(QStringLiteral("a header line without a name"));
        const QByteArray name = field.first(colon).trimmed().toByteArray().toLower();
        const QByteArray value = field.sliced(colon + 1).trimmed().toByteArray();
        if (name == "content-length") {
            const std::optional<qint64> announced = decimal(value);
            if (!announced || (length && *length != *announced))
                notHttp(QStringLiteral("a Content-Length of \"%1\"").arg(QString::fromLatin1(value)));
            length = announced;
        } else if (name == "transfer-encoding") {
            // The last coding applied is the one that frames the body.
            chunked = value.split(',').constLast().trimmed().toLower() == "chunked";
        } else if (name == "content-type" && contentType.isEmpty()) {
            contentType = value;
        }
    }

    if (*status < 200) {
        // An interim reply ("100 Continue"): the real one follows. A switch to another protocol never does.
        if (*status == 101)
            notHttp(QStringLiteral("a switch to another protocol"));
        return;
    }
    _reply.status = int(*status);
    _reply.contentType = contentType;
    if (*status == 204 || *status == 304) {
        _state = State::Complete;
    } else if (chunked) {
        _state = State::ChunkSize;
    } else if (length) {
        _remaining = *length;
        _state = State::Body;
    } else {
        _state = State::BodyToClose;
    }
}

bool HttpReplyReader::_takeLine(QByteArray &line)
{
    const qsizetype newline = _pending.indexOf('\n');
    if (newline < 0) {
        if (_pending.size() > maximumLineSize)
            notHttp(QStringLiteral("a chunk line without end"));
        return false;
    }
    line = _pending.first(newline);
    if (line.endsWith('\r'))
        line.chop(1);
    _pending.remove(0, newline + 1);
    return true;
}

bool HttpReplyReader::_takeBody()
{
    const qsizetype taken = qsizetype(std::min<qint64>(_remaining, _pending.size()));
    if (taken == _pending.size() && _reply.body.isEmpty()) {
        _reply.body = std::exchange(_pending, {}); // a body that came in one piece is kept, not copied
    } else {
        _reply.body.append(_pending.first(taken));
        _pending.remove(0, taken);
    }
    _remaining -= taken;
    return _remaining == 0;
}
