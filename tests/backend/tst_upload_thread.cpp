#include "backend/backend_client.h"
#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/transfer.h"
#include "backend/upload_thread.h"
#include "platform/off_thread.h"
#include "support/await_task.h"
#include "support/recording_server.h"
#include "support/stalled_backend.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// Uploads through the upload thread's manager, against real loopback servers: what arrives, how an upload
// ends when its file changes under it, when the connection drops, when the backend refuses it early, when
// the user stops it (while it sends, or once it waits), and when the application ends at each step.
class TestUploadThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void largeFilesArriveWholeAndInOrder();
    void progressCountsTheBodySent();
    void fileThatShrinksWhileSentFails();
    void connectionDroppedIsNeverSentAgain_data();
    void connectionDroppedIsNeverSentAgain();
    void earlyRefusalShowsAsRefusal_data();
    void earlyRefusalShowsAsRefusal();
    void cancelStopsAtOnce();
    void cancelAfterTheBodyIsSentIsNoCancel();
    void stopAllEndsAnUploadAtEachPhase_data();
    void stopAllEndsAnUploadAtEachPhase();

private:
    QString _writeFile(const QString &name, qint64 size);

    QTemporaryDir _dir;
};

namespace {

// A backend that reads each request's head and then does as told with the body. Counts the requests.
class ScriptedBackend : public QObject
{
public:
    enum class Answer {
        CloseAfterBody,       // reads the whole body, then closes without a word
        RefuseThenDrain,      // answers `reply` at once, reads and drops the body, closes when it is all in
        RefuseThenCloseAtOnce // answers `reply` at once and closes, leaving the body unread
    };

    ScriptedBackend(Answer answer, QByteArray reply = {}) : _answer(answer), _reply(std::move(reply))
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _serve(socket);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/up").arg(_server.serverPort()); }
    int requests() const { return _requests; }

private:
    void _serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto head = std::make_shared<QByteArray>();
        auto bodyLeft = std::make_shared<qint64>(-1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, bodyLeft] {
            if (*bodyLeft < 0) {
                *head += socket->readAll();
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                ++_requests;
                const qsizetype at = head->toLower().indexOf("content-length:");
                *bodyLeft = head->mid(at + 15, head->indexOf('\r', at) - at - 15).trimmed().toLongLong()
                            - (head->size() - end - 4);
                if (_answer != Answer::CloseAfterBody) {
                    socket->write(_reply);
                    socket->flush();
                }
                if (_answer == Answer::RefuseThenCloseAtOnce) {
                    socket->abort();
                    return;
                }
            } else {
                *bodyLeft -= socket->readAll().size();
            }
            if (*bodyLeft <= 0)
                socket->disconnectFromHost();
        });
    }

    QTcpServer _server;
    Answer _answer;
    QByteArray _reply;
    int _requests = 0;
};

QCoro::Task<HttpReply> upload(QString url, QList<UploadFile> files, std::shared_ptr<Transfer> transfer = {})
{
    const QFuture<HttpReply> sending = UploadThread::post(QUrl(url), {{"Authorization", "Bearer t"}}, files, transfer);
    co_return co_await OffThread::result(sending);
}

} // namespace

void TestUploadThread::initTestCase()
{
    QVERIFY(_dir.isValid());
}

QString TestUploadThread::_writeFile(const QString &name, qint64 size)
{
    // Bytes that tell their own position, so that a lost, repeated or reordered slice shows.
    QByteArray bytes;
    for (qint64 i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(i) + ',';
    bytes.truncate(size);
    const QString path = _dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestUploadThread::largeFilesArriveWholeAndInOrder()
{
    RecordingServer server;
    server.reply("POST", "/up", 200, "done", "text/plain");
    // Many slices each, an odd length, and a second part after the first.
    const QString first = _writeFile(QStringLiteral("first.xlsx"), 3 * 1024 * 1024 + 7);
    const QString second = _writeFile(QStringLiteral("second.xlsb"), 700'001);
    const auto reply = awaitTask(upload(server.baseUrl() + "/up", {{"files", first}, {"files", second}}));
    QVERIFY2(reply.ok(), qPrintable(reply.errorText()));
    QCOMPARE(reply.value->status, 200);
    QCOMPARE(reply.value->body, QByteArray("done"));
    QCOMPARE(reply.value->contentType, QByteArray("text/plain"));

    const RecordedRequest request = server.lastRequest();
    QCOMPARE(request.header("Authorization"), std::string("Bearer t"));
    QCOMPARE(request.parts.size(), size_t(2));
    for (size_t i = 0; i < 2; ++i) {
        QFile file(i == 0 ? first : second);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(request.parts[i].filename, QFileInfo(file).fileName().toStdString());
        QVERIFY(QByteArray::fromStdString(request.parts[i].content) == file.readAll());
    }
}

void TestUploadThread::progressCountsTheBodySent()
{
    RecordingServer server;
    server.reply("POST", "/up", 200, "done", "text/plain");
    const QString path = _writeFile(QStringLiteral("progress.xlsx"), 5 * 1024 * 1024);
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    QSignalSpy progress(transfer.get(), &Transfer::progressed);
    const auto reply = awaitTask(upload(server.baseUrl() + "/up", {{"file", path}}, transfer));
    QVERIFY2(reply.ok(), qPrintable(reply.errorText()));
    // Delivered on the window's thread, in order, up to the whole body (the file and the form's text).
    QTRY_VERIFY(std::any_of(progress.begin(), progress.end(), [](const QList<QVariant> &report) {
        const qint64 total = report.at(1).toLongLong();
        return report.at(0).toLongLong() == total && total > 5 * 1024 * 1024 && total < 5 * 1024 * 1024 + 1024;
    }));
    qint64 sent = 0;
    for (const QList<QVariant> &report : std::as_const(progress)) {
        if (report.at(1).toLongLong() <= 0)
            continue; // the network layer's closing report, once the reply is in
        QVERIFY(report.at(0).toLongLong() >= sent);
        sent = report.at(0).toLongLong();
    }
}

void TestUploadThread::fileThatShrinksWhileSentFails()
{
    // The upload stops a few megabytes in, its file open; the file shrinks; then the backend reads on.
    StalledBackend backend;
    const QString path = _writeFile(QStringLiteral("shrinks.xlsx"), 64 * 1024 * 1024);
    const QFuture<HttpReply> sent = UploadThread::post(QUrl(backend.baseUrl() + "/up"), {}, {{"file", path}}, {});
    QTRY_VERIFY(backend.accepted());
    QTest::qWait(200);
    QVERIFY(QFile::resize(path, 1024 * 1024));
    backend.drain();

    // The body would be shorter than announced: a failure naming the file, never a reply.
    QTRY_VERIFY_WITH_TIMEOUT(sent.isFinished(), 30000);
    const auto outcome = awaitTask(OffThread::result(sent));
    const auto error = outcome.errorAs<FileError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    QCOMPARE(error->path(), path);
    QVERIFY2(QString::fromUtf8(error->what()).startsWith(QStringLiteral("Impossible de lire le fichier")),
             error->what());
}

void TestUploadThread::connectionDroppedIsNeverSentAgain_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("small workbook") << 100;
    QTest::newRow("64 MB workbook") << 64 * 1024 * 1024;
}

void TestUploadThread::connectionDroppedIsNeverSentAgain()
{
    // The backend took the whole workbook and went away without a word (a crash, a proxy's timeout): it
    // may have registered it, so sending it again could bill the traffic twice.
    QFETCH(int, size);
    ScriptedBackend backend(ScriptedBackend::Answer::CloseAfterBody);
    const QString path = _writeFile(QStringLiteral("once.xlsx"), size);
    const auto outcome = awaitTask(upload(backend.url(), {{"file", path}}));
    QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
    QVERIFY(isSocketFailure(outcome.error)); // the connection card
    QTest::qWait(300);                       // anything sent again would have arrived by now
    QCOMPARE(backend.requests(), 1);
}

void TestUploadThread::earlyRefusalShowsAsRefusal_data()
{
    QTest::addColumn<int>("answer"); // a ScriptedBackend::Answer
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status"); // 0: SocketFailure
    const QByteArray unauthorized = "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n"
                                    "Content-Length: 26\r\nConnection: close\r\n\r\n{\"code\":\"token_expired\"}  ";
    const QByteArray tooLarge = "HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/html\r\n"
                                "Content-Length: 9\r\nConnection: close\r\n\r\nToo large";
    QTest::newRow("401, rest of the body read and dropped")
        << int(ScriptedBackend::Answer::RefuseThenDrain) << unauthorized << 401;
    QTest::newRow("413, rest of the body read and dropped")
        << int(ScriptedBackend::Answer::RefuseThenDrain) << tooLarge << 413;
    // Closing with the body unread resets the connection, and Qt 6.4 drops a reply it has not read yet
    // when the connection resets while the body is still going out: the refusal cannot be told then, and
    // the upload fails as a dropped connection, sent once.
    QTest::newRow("413, closed at once") << int(ScriptedBackend::Answer::RefuseThenCloseAtOnce) << tooLarge << 0;
}

void TestUploadThread::earlyRefusalShowsAsRefusal()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    ScriptedBackend backend(ScriptedBackend::Answer(answer), reply);
    const QString path = _writeFile(QStringLiteral("refused.xlsx"), 64 * 1024 * 1024);
    const auto outcome = awaitTask(upload(backend.url(), {{"file", path}}));
    QCOMPARE(backend.requests(), 1);
    if (status == 0) {
        QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
        return;
    }
    // The reply, as received: the client turns its status into HttpError as for any other request.
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(outcome.value->status, status);
}

void TestUploadThread::cancelStopsAtOnce()
{
    // The backend reads nothing: an upload that went on would stay stuck, its body half out, for ever.
    StalledBackend backend;
    const QString path = _writeFile(QStringLiteral("cancelled.xlsx"), 64 * 1024 * 1024);
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    QSignalSpy progress(transfer.get(), &Transfer::progressed);
    const QFuture<HttpReply> sent = UploadThread::post(QUrl(backend.baseUrl() + "/up"), {}, {{"file", path}}, transfer);
    QTRY_VERIFY(backend.accepted() && !progress.isEmpty());
    QVERIFY(!transfer->isComplete());

    transfer->cancel();
    // It ends while the backend still reads nothing: only the cancel can have ended it.
    QTRY_VERIFY(sent.isFinished());
    const auto outcome = awaitTask(OffThread::result(sent));
    QVERIFY2(outcome.errorAs<TransferCancelled>(), qPrintable(outcome.errorText()));
    // The backend, reading on, sees the connection end, not a whole body.
    backend.drain();
    QTRY_VERIFY(backend.closedByClient());
}

void TestUploadThread::cancelAfterTheBodyIsSentIsNoCancel()
{
    // The backend has the whole workbook and has not answered: stopping now cannot take the file back.
    RecordingServer server;
    HeldReply held(server, "POST", "/up", 200, "{}");
    const QString path = _writeFile(QStringLiteral("sent.xlsx"), 100);
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    const QFuture<HttpReply> sent = UploadThread::post(QUrl(server.baseUrl() + "/up"), {}, {{"file", path}}, transfer);
    QTRY_COMPARE(server.requestCount(), size_t(1));
    QTRY_VERIFY(transfer->isComplete());

    transfer->cancel();
    QTRY_VERIFY(sent.isFinished());
    const auto outcome = awaitTask(OffThread::result(sent));
    QVERIFY2(outcome.errorAs<ReplyNotAwaited>(), qPrintable(outcome.errorText()));
    QVERIFY(!outcome.errorAs<TransferCancelled>());
    held.release();
    QVERIFY(server.receivesNothingMore());
    QCOMPARE(server.requestCount(), size_t(1));
}

void TestUploadThread::stopAllEndsAnUploadAtEachPhase_data()
{
    QTest::addColumn<QString>("phase");
    QTest::newRow("queued, not started yet") << "queued";
    QTest::newRow("sending its body") << "sending";
    QTest::newRow("waiting for the reply") << "waiting";
}

void TestUploadThread::stopAllEndsAnUploadAtEachPhase()
{
    // What the application does as it ends: every upload gives up at once, as an unreachable backend,
    // whatever it was doing, and nothing is sent after it.
    QFETCH(QString, phase);
    RecordingServer server;
    server.hang("POST", "/up");
    StalledBackend stalled;
    const bool sending = phase == QStringLiteral("sending");
    const QString path = _writeFile(QStringLiteral("quit.xlsx"), sending ? 64 * 1024 * 1024 : 100);
    const QString url = (sending ? stalled.baseUrl() : server.baseUrl()) + "/up";
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    QSignalSpy progress(transfer.get(), &Transfer::progressed);
    const QFuture<HttpReply> sent = UploadThread::post(QUrl(url), {}, {{"file", path}}, transfer);
    if (sending) {
        QTRY_VERIFY(stalled.accepted() && !progress.isEmpty());
        QVERIFY(!transfer->isComplete());
    } else if (phase == QStringLiteral("waiting")) {
        QTRY_COMPARE(server.requestCount(), size_t(1));
        QTRY_VERIFY(transfer->isComplete());
    }
    QVERIFY(!sent.isFinished());

    UploadThread::stopAll();
    QVERIFY(sent.isFinished());
    const auto outcome = awaitTask(OffThread::result(sent));
    QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
    QVERIFY(server.receivesNothingMore());
    QCOMPARE(server.requestCount(), size_t(phase == QStringLiteral("waiting") ? 1 : 0));
    if (sending) {
        stalled.drain();
        QTRY_VERIFY(stalled.closedByClient());
    }
}

QTEST_GUILESS_MAIN(TestUploadThread)
#include "tst_upload_thread.moc"
