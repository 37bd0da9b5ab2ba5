/*
 * Serves a loopback HTTP endpoint that reads upload bodies only after open(). Each connection
 * keeps its progress in dynamic properties on its socket: the head read so far, the body bytes
 * still due, whether the body is whole, and whether it was answered. _onNewConnection parents
 * every socket to the backend, so open() and answerUploads() can find each live connection and
 * move it on. _read parses the head, answers GETs at once and passes whole upload bodies to
 * _answer, which replies only once a reply has been set.
 */
#include "support/gated_backend.h"

#include "backend/backend_client.h"

#include <QTcpSocket>

namespace {

// What is known of a connection's request so far, kept on its socket.
constexpr const char *headProperty = "gatedHead";
constexpr const char *bodyLeftProperty = "gatedBodyLeft"; // -1 until the head is in
constexpr const char *wholeProperty = "gatedWhole";
// Keeps _answer from writing a second reply when open(), answerUploads() and _read all reach the
// same socket.
constexpr const char *answeredProperty = "gatedAnswered";

QByteArray response(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

GatedBackend::GatedBackend()
{
    // Port 0 lets the system pick a free port, and baseUrl() reads it back.
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, &GatedBackend::_onNewConnection);
}

QString GatedBackend::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

void GatedBackend::makeCurrent() const
{
    BackendClient::setBaseUrlForTesting(baseUrl());
}

void GatedBackend::open()
{
    _open = true;
    // Bytes held back while closed raise no new readyRead, so each socket is read again here.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        _read(socket);
}

void GatedBackend::answerUploads(int status, const QByteArray &json)
{
    _uploadReply = {status, json};
    // Sockets that already hold a whole body get the reply now; the others get it from _read when
    // their body completes.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        _answer(socket);
}

void GatedBackend::_onNewConnection()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        // Unread bytes stay in the system's buffers, which then fill: the client stops sending.
        socket->setReadBufferSize(64 * 1024);
        socket->setProperty(bodyLeftProperty, qint64(-1));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Counts the close of any connection whose recorded head is a POST.
            if (socket->property(headProperty).toByteArray().startsWith("POST"))
                ++_closed;
            socket->deleteLater();
        });
    }
}

void GatedBackend::_read(QTcpSocket *socket)
{
    qint64 bodyLeft = socket->property(bodyLeftProperty).toLongLong();
    if (bodyLeft < 0) {
        // All bytes read so far are kept, so a head split across several reads is joined; any
        // bytes after the blank line are body.
        QByteArray head = socket->property(headProperty).toByteArray() + socket->readAll();
        socket->setProperty(headProperty, head);
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qint64 length = 0;
        for (const QByteArray &line : head.left(end).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // Body bytes that came with the head count against Content-Length. With a length of 10 and
        // 3 bytes after the blank line, 7 remain. A head without Content-Length gives 0, so the
        // body is whole at once.
        bodyLeft = length - (head.size() - end - 4);
        socket->setProperty(bodyLeftProperty, bodyLeft);
        if (!head.startsWith("POST")) {
            // Keeps the target's path and drops its query: "GET /a?x=1 HTTP/1.1" looks up "/a".
            const QString path = QString::fromLatin1(head.split(' ').value(1)).section(QLatin1Char('?'), 0, 0);
            const auto found = _gets.constFind(path);
            socket->write(found == _gets.cend() ? response(404, R"({"code":"not_found"})") : response(200, *found));
            socket->disconnectFromHost();
            return;
        }
        ++_started;
        if (bodyLeft <= 0) {
            ++_whole;
            socket->setProperty(wholeProperty, true);
            _answer(socket);
        }
        return;
    }
    // While closed, the body stays in the socket until open() comes back for it. A body already
    // whole needs nothing more.
    if (!_open || bodyLeft <= 0)
        return;
    bodyLeft -= socket->readAll().size();
    socket->setProperty(bodyLeftProperty, bodyLeft);
    if (bodyLeft <= 0) {
        ++_whole;
        socket->setProperty(wholeProperty, true);
        _answer(socket);
    }
}

void GatedBackend::_answer(QTcpSocket *socket)
{
    if (!_uploadReply || !socket->property(wholeProperty).toBool() || socket->property(answeredProperty).toBool())
        return;
    socket->setProperty(answeredProperty, true);
    socket->write(response(_uploadReply->first, _uploadReply->second));
    socket->disconnectFromHost();
}
