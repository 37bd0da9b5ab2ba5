#include "backend/reply_body.h"

#include "backend/body_pipe.h"
#include "backend/transfer.h"

#include <QNetworkReply>
#include <algorithm>

namespace {

// What an announced length may set aside before any of it has arrived: a server announcing more only
// gets the buffer grown as its bytes do come.
constexpr qint64 largestReservation = 256 * 1024 * 1024;
// Copied in one turn of the event loop: a few milliseconds at most.
constexpr qint64 sliceSize = 2 * 1024 * 1024;
// Of a compressed body, so that what it unpacks to stays near a slice.
constexpr qint64 encodedSliceSize = sliceSize / 8;
// What a pipe's reader may have waiting before the download pauses for it, and what the network layer
// then holds (it stops reading the socket once that much is waiting in the reply).
constexpr qint64 pipeBacklog = 2 * sliceSize;
constexpr qint64 networkBacklog = 2 * sliceSize;

QByteArray contentTypeOf(const QNetworkReply *reply)
{
    return reply->rawHeader(QByteArrayLiteral("Content-Type"));
}

} // namespace

ReplyBody::ReplyBody(QNetworkReply *reply, std::shared_ptr<BodyPipe> pipe, std::shared_ptr<Transfer> transfer)
    : QObject(reply), _reply(reply), _pipe(std::move(pipe)), _transfer(std::move(transfer))
{
    connect(reply, &QIODevice::readyRead, this, &ReplyBody::readSlice);
    _next.setSingleShot(true);
    connect(&_next, &QTimer::timeout, this, &ReplyBody::readSlice);
    if (_pipe)
        reply->setReadBufferSize(networkBacklog);
}

ReplyBody::~ReplyBody()
{
    if (_pipe && !_pipeClosed)
        _pipe->abandon();
}

bool ReplyBody::readSlice()
{
    if (!_started) {
        // The status line and headers come before the first byte of the body.
        _started = true;
        _decoder = std::make_unique<ContentDecoder>(_reply->rawHeader(QByteArrayLiteral("Content-Encoding")));
        const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        _piping = _pipe && status >= 200 && status <= 299;
        if (_piping) {
            _pipe->begin(contentTypeOf(_reply));
        } else if (announced() > 0) {
            _body.reserve(qsizetype(std::min(announced(), largestReservation)));
        }
    }
    const qint64 wanted = std::min(_reply->bytesAvailable(), sliceSize);
    if (wanted <= 0)
        return false;
    if (readerBehind()) {
        _next.start(1);
        return true;
    }
    qint64 read = 0;
    if (!_decoder->isIdentity()) {
        const QByteArray encoded = _reply->read(std::min(wanted, encodedSliceSize));
        read = encoded.size();
        _keep(_decoder->decode(encoded));
    } else if (_piping) {
        QByteArray slice = _reply->read(wanted);
        read = slice.size();
        _pipe->write(std::move(slice));
    } else {
        const qsizetype before = _body.size();
        _body.resize(before + qsizetype(wanted));
        read = std::max<qint64>(_reply->read(_body.data() + before, wanted), 0);
        _body.resize(before + qsizetype(read));
    }
    _received += read;
    if (_transfer)
        _transfer->report(_received, announced());
    const bool more = read > 0 && _reply->bytesAvailable() > 0;
    // The rest is taken on a later turn: no further readyRead comes for what is already waiting, and the
    // network stops reading once its buffer is full.
    if (more)
        _next.start(0);
    return more;
}

void ReplyBody::_keep(QByteArray decoded)
{
    if (_piping)
        _pipe->write(std::move(decoded));
    else
        _body.append(decoded);
}

QString ReplyBody::decodingFault() const
{
    return _decoder ? _decoder->fault() : QString();
}

qint64 ReplyBody::announced() const
{
    bool hasLength = false;
    const qint64 length = _reply->rawHeader(QByteArrayLiteral("Content-Length")).toLongLong(&hasLength);
    return hasLength && length >= 0 ? length : -1;
}

bool ReplyBody::readerBehind() const
{
    return _piping && _pipe->unread() >= pipeBacklog;
}

void ReplyBody::closePipe()
{
    if (!_pipe || _pipeClosed)
        return;
    _pipe->begin(contentTypeOf(_reply)); // when not a byte of body came
    _pipe->write(take());                // whatever was kept rather than piped
    _pipe->close();
    _pipeClosed = true;
}
