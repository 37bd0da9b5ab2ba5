#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A loopback server that answers every request with the same raw bytes, for replies that no well-behaved
// HTTP server sends: a body shorter than its Content-Length, a connection dropped in the middle of the
// headers. Once a whole request has arrived it writes `reply` and then closes the connection, or leaves
// it open when `closeAfterReply` is false. Runs on the test's own event loop.
class RawReplyServer : public QObject
{
public:
    explicit RawReplyServer(QByteArray reply, bool closeAfterReply = true);

    QString baseUrl() const;
    // Sends the client's requests here (BackendClient::setBaseUrlForTesting).
    void makeCurrent() const;
    // How many requests have been answered.
    int answered() const { return _answered; }

private:
    void _onNewConnection();
    // Answers once the request is complete; `received` holds what has arrived so far.
    void _onReadyRead(QTcpSocket *socket, QByteArray &received);

    QTcpServer _server;
    QByteArray _reply;
    bool _closeAfterReply;
    int _answered = 0;
};
