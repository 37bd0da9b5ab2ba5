#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// Accepts one connection and leaves it unread, not even into a socket's buffer, until drained: an upload
// to it stalls once the system's buffers are full, part of its body sent.
class StalledBackend : public QTcpServer
{
public:
    StalledBackend() { listen(QHostAddress::LocalHost); }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    bool accepted() const { return _descriptor != -1; }
    // Reads everything from now on, as fast as it comes.
    void drain()
    {
        _connection.setSocketDescriptor(_descriptor);
        connect(&_connection, &QTcpSocket::readyRead, this, [this] { _connection.readAll(); });
    }
    // Once drained: the client has closed the connection.
    bool closedByClient() const { return _connection.state() == QAbstractSocket::UnconnectedState; }

protected:
    void incomingConnection(qintptr descriptor) override { _descriptor = descriptor; }

private:
    qintptr _descriptor = -1;
    QTcpSocket _connection;
};
