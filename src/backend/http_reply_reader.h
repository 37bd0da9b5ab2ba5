#pragma once

#include "backend/http_reply.h"

#include <QByteArray>
#include <QByteArrayView>

// Reads one HTTP/1.x reply from the bytes of a connection as they arrive, in pieces of any size: interim
// replies (1xx) are skipped, and the body ends where its Content-Length, its last chunk or the end of the
// connection says. Bytes that are not such a reply, or a connection that ends before the reply does,
// raise SocketFailure, as a backend that could not be talked to.
class HttpReplyReader
{
public:
    // Takes the next bytes of the connection.
    void feed(QByteArrayView bytes);
    // The connection has ended: a body that runs to its end is whole now; any other unfinished reply was
    // cut short.
    void finishAtClose();

    bool isComplete() const { return _state == State::Complete; }
    // The whole reply; only once it is complete.
    HttpReply take();

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, BodyToClose, Complete };

    void _advance();
    void _readHead(QByteArrayView head);
    // The next line of _pending without its line break, taken out of it; false while it has not all come.
    bool _takeLine(QByteArray &line);
    // Moves up to _remaining bytes of _pending into the body; true once all of them have come.
    bool _takeBody();

    State _state = State::Head;
    QByteArray _pending;
    qsizetype _searched = 0; // how far into _pending the end of the head has been looked for
    HttpReply _reply;
    qint64 _remaining = 0;
};
