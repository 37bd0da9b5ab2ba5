#include "backend/reply_body.h"

#include <QNetworkReply>
#include <algorithm>

namespace {

// What an announced length may set aside before any of it has arrived: a server announcing more only
// gets the buffer grown as its bytes do come.
constexpr qint64 largestReservation = 256 * 1024 * 1024;
// Copied in one turn of the event loop: a few milliseconds at most.
constexpr qint64 sliceSize = 2 * 1024 * 1024;

} // namespace

ReplyBody::ReplyBody(QNetworkReply *reply) : QObject(reply), _reply(reply)
{
    connect(reply, &QIODevice::readyRead, this, &ReplyBody::readSlice);
}

bool ReplyBody::readSlice()
{
    if (!_sized) {
        _sized = true;
        bool hasLength = false;
        const qint64 announced = _reply->rawHeader(QByteArrayLiteral("Content-Length")).toLongLong(&hasLength);
        if (hasLength && announced > 0)
            _body.reserve(qsizetype(std::min(announced, largestReservation)));
    }
    const qint64 wanted = std::min(_reply->bytesAvailable(), sliceSize);
    if (wanted <= 0)
        return false;
    const qsizetype before = _body.size();
    _body.resize(before + qsizetype(wanted));
    const qint64 read = _reply->read(_body.data() + before, wanted);
    _body.resize(before + qsizetype(std::max<qint64>(read, 0)));
    return read > 0 && _reply->bytesAvailable() > 0;
}
