#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <optional>

class QTcpSocket;

// A loopback backend whose uploads go as far as the test lets them: it answers GETs at once with the body
// set for their path (404 otherwise), and reads an upload's body only while open, so that with a body
// larger than the system's buffers the upload stalls part of the way out. A whole body gets the answer set
// with answerUploads(), at once or as soon as one is set. One request per connection, closed after its
// reply. Runs on the test's own event loop.
class GatedBackend : public QObject
{
public:
    GatedBackend();

    QString baseUrl() const;
    // Sends the client's requests here (BackendClient::setBaseUrlForTesting).
    void makeCurrent() const;

    void replyToGet(const QString &path, const QByteArray &json) { _gets.insert(path, json); }
    // Reads the uploads' bodies from now on.
    void open();
    void answerUploads(int status, const QByteArray &json);

    // Uploads whose head arrived, and those whose whole body did.
    int uploadsStarted() const { return _started; }
    int wholeBodies() const { return _whole; }
    // Upload connections the client has closed.
    int closedByClient() const { return _closed; }

private:
    void _onNewConnection();
    void _read(QTcpSocket *socket);
    void _answer(QTcpSocket *socket);

    QTcpServer _server;
    QHash<QString, QByteArray> _gets;
    bool _open = false;
    std::optional<std::pair<int, QByteArray>> _uploadReply;
    int _started = 0;
    int _whole = 0;
    int _closed = 0;
};
