#include "support/raw_reply_server.h"

#include "backend/backend_client.h"

#include <QTcpSocket>
#include <memory>

RawReplyServer::RawReplyServer(QByteArray reply, bool closeAfterReply)
    : _reply(std::move(reply)), _closeAfterReply(closeAfterReply)
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, &RawReplyServer::_onNewConnection);
}

QString RawReplyServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

void RawReplyServer::makeCurrent() const
{
    BackendClient::setBaseUrlForTesting(baseUrl());
}

void RawReplyServer::_onNewConnection()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] { _onReadyRead(socket, *received); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

namespace {

// Whether `received` holds a whole request: its headers and as many body bytes as its Content-Length says.
// Answering (and closing) earlier would reset the connection under a client still sending its upload.
bool isCompleteRequest(const QByteArray &received)
{
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    qsizetype length = 0;
    for (const QByteArray &line : received.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    return received.size() >= headerEnd + 4 + length;
}

} // namespace

void RawReplyServer::_onReadyRead(QTcpSocket *socket, QByteArray &received)
{
    const bool wasComplete = isCompleteRequest(received);
    received += socket->readAll();
    if (wasComplete || !isCompleteRequest(received))
        return;
    ++_answered;
    socket->write(_reply);
    if (_closeAfterReply)
        socket->disconnectFromHost(); // after the bytes written so far have gone out
}
