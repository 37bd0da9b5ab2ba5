#include "backend/multipart_upload.h"

#include "backend/errors.h"
#include "backend/http_reply_reader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPromise>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

// What one read takes from a file, and how much may wait in the socket beyond what the system has
// taken: enough to keep the connection busy, little enough to keep memory flat whatever the file's size.
constexpr qint64 sliceSize = 256 * 1024;
constexpr qint64 writeBacklog = 1024 * 1024;

QByteArray requestHead(const QUrl &url, const HeaderList &headers, const MultipartForm &form)
{
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Type: " + form.contentType() + "\r\nContent-Length: " + QByteArray::number(form.size())
            + "\r\nConnection: close\r\n\r\n";
    return head;
}

// One exchange on the thread that makes it: connects, sends the head and then the form as fast as the
// connection takes it, and reads the reply, which may come before the form is all sent (a refusal).
class Exchange : public QObject
{
public:
    Exchange(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files)
        : _url(url), _form(files), _head(requestHead(url, headers, _form))
    { }

    // Runs this thread's event loop until the reply is whole or the exchange has failed.
    HttpReply run()
    {
        const bool encrypted = _url.scheme() == u"https";
        _socket = encrypted ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
        connect(_socket.get(), &QAbstractSocket::bytesWritten, this, &Exchange::_send);
        connect(_socket.get(), &QAbstractSocket::readyRead, this, &Exchange::_receive);
        connect(_socket.get(), &QAbstractSocket::errorOccurred, this, &Exchange::_ended);
        // Closed by the backend: a reply that runs to the end of the connection is whole then.
        connect(_socket.get(), &QAbstractSocket::disconnected, this,
                [this] { _ended(QAbstractSocket::RemoteHostClosedError); });
        if (encrypted) {
            auto *tls = static_cast<QSslSocket *>(_socket.get());
            connect(tls, &QSslSocket::encrypted, this, &Exchange::_start);
            // Encrypted bytes wait in a buffer of their own, which counts in the backlog too.
            connect(tls, &QSslSocket::encryptedBytesWritten, this, &Exchange::_send);
            tls->connectToHostEncrypted(_url.host(), quint16(_url.port(443)));
        } else {
            connect(_socket.get(), &QAbstractSocket::connected, this, &Exchange::_start);
            _socket->connectToHost(_url.host(), quint16(_url.port(80)));
        }
        // Asked to stop (the application is ending): checked a few times a second.
        QTimer interruption;
        connect(&interruption, &QTimer::timeout, this, [this] {
            if (QThread::currentThread()->isInterruptionRequested())
                _fail(std::make_exception_ptr(SocketFailure(QStringLiteral("Upload stopped"))));
        });
        interruption.start(100);
        if (!_finished)
            _loop.exec();
        if (_error)
            std::rethrow_exception(_error);
        return _reply.take();
    }

private:
    void _start()
    {
        _started = true;
        _socket->write(_head);
        _send();
    }

    void _send()
    {
        if (!_started || _finished)
            return;
        std::vector<MultipartForm::Piece> &pieces = _form.pieces();
        while (_piece < pieces.size() && _unsent() < writeBacklog) {
            MultipartForm::Piece &piece = pieces[_piece];
            if (!piece.file) {
                _socket->write(piece.text);
                ++_piece;
                continue;
            }
            // A slice of its own each time: the socket keeps it, shared, until the system has taken it.
            QByteArray slice;
            try {
                slice = piece.readSlice(std::min(sliceSize, piece.size - _offset));
            } catch (...) {
                _fail(std::current_exception());
                return;
            }
            _socket->write(slice);
            _offset += slice.size();
            if (_offset == piece.size) {
                ++_piece;
                _offset = 0;
            }
        }
    }

    qint64 _unsent() const
    {
        const auto *tls = qobject_cast<const QSslSocket *>(_socket.get());
        return _socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    }

    void _receive()
    {
        if (_finished)
            return;
        try {
            _reply.feed(_socket->readAll());
            if (_reply.isComplete())
                _succeed();
        } catch (...) {
            _fail(std::current_exception());
        }
    }

    // The connection failed or the backend closed it: what has arrived is the reply if it is whole.
    void _ended(QAbstractSocket::SocketError error)
    {
        if (_finished)
            return;
        try {
            _reply.feed(_socket->readAll());
            if (error == QAbstractSocket::RemoteHostClosedError)
                _reply.finishAtClose();
            if (!_reply.isComplete())
                throw SocketFailure(_socket->errorString());
            _succeed();
        } catch (...) {
            _fail(std::current_exception());
        }
    }

    void _succeed() { _finish({}); }
    void _fail(std::exception_ptr error) { _finish(std::move(error)); }

    void _finish(std::exception_ptr error)
    {
        if (_finished)
            return;
        _finished = true;
        _error = std::move(error);
        _socket->abort();
        _loop.quit();
    }

    QUrl _url;
    MultipartForm _form;
    QByteArray _head;
    HttpReplyReader _reply;
    QEventLoop _loop;
    size_t _piece = 0;
    qint64 _offset = 0;
    bool _started = false;
    bool _finished = false;
    std::exception_ptr _error;
    // Last, so that it goes first, while everything its signals may reach still exists.
    std::unique_ptr<QTcpSocket> _socket;
};

// The threads of the uploads under way; only the application's thread touches the list.
QList<QPointer<QThread>> &runningThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

} // namespace

namespace MultipartUpload {

QFuture<HttpReply> post(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files)
{
    auto promise = std::make_shared<QPromise<HttpReply>>();
    promise->start();
    QThread *thread = QThread::create([promise, url, headers, files] {
        try {
            Exchange exchange(url, headers, files);
            promise->addResult(exchange.run());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    thread->setObjectName(QStringLiteral("upload"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    runningThreads().removeIf([](const QPointer<QThread> &running) { return running.isNull(); });
    runningThreads().append(thread);
    // Registered anew each time, so that it runs once for whichever application is ending.
    qRemovePostRoutine(stopAll);
    qAddPostRoutine(stopAll);
    thread->start();
    return promise->future();
}

void stopAll()
{
    for (const QPointer<QThread> &thread : std::exchange(runningThreads(), {})) {
        if (!thread)
            continue;
        thread->requestInterruption();
        thread->wait();
        delete thread.data();
    }
}

} // namespace MultipartUpload
