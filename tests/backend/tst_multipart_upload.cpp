#include "backend/errors.h"
#include "backend/multipart_upload.h"
#include "platform/off_thread.h"
#include "support/await_task.h"
#include "support/recording_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// Uploads on their own thread and connection, against real loopback servers: what arrives, and how an
// upload ends when its file changes under it or the application ends before the backend answers.
class TestMultipartUpload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void largeFilesArriveWholeAndInOrder();
    void fileThatShrinksWhileSentFails();
    void stopAllEndsAnUploadUnderWay();

private:
    QString _writeFile(const QString &name, qint64 size);

    QTemporaryDir _dir;
};

namespace {

// Accepts one connection and leaves it unread, not even into a socket's buffer, until drained: the upload
// stalls once the system's buffers are full.
class StalledBackend : public QTcpServer
{
public:
    bool accepted() const { return _descriptor != -1; }
    // Reads everything from now on, as fast as it comes.
    void drain()
    {
        _connection.setSocketDescriptor(_descriptor);
        connect(&_connection, &QTcpSocket::readyRead, this, [this] { _connection.readAll(); });
    }

protected:
    void incomingConnection(qintptr descriptor) override { _descriptor = descriptor; }

private:
    qintptr _descriptor = -1;
    QTcpSocket _connection;
};

} // namespace

void TestMultipartUpload::initTestCase()
{
    QVERIFY(_dir.isValid());
}

QString TestMultipartUpload::_writeFile(const QString &name, qint64 size)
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

void TestMultipartUpload::largeFilesArriveWholeAndInOrder()
{
    RecordingServer server;
    server.reply("POST", "/up", 200, "done", "text/plain");
    // Many slices each, an odd length, and a second part after the first.
    const QString first = _writeFile(QStringLiteral("first.xlsx"), 3 * 1024 * 1024 + 7);
    const QString second = _writeFile(QStringLiteral("second.xlsb"), 700'001);
    const QFuture<HttpReply> sent = MultipartUpload::post(
        QUrl(server.baseUrl() + "/up"), {{"Authorization", "Bearer t"}}, {{"files", first}, {"files", second}});
    const auto reply = awaitTask(OffThread::result(sent));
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

void TestMultipartUpload::fileThatShrinksWhileSentFails()
{
    // The upload stops a few megabytes in, its file open; the file shrinks; then the backend reads on.
    StalledBackend backend;
    QVERIFY(backend.listen(QHostAddress::LocalHost));
    const QString path = _writeFile(QStringLiteral("shrinks.xlsx"), 64 * 1024 * 1024);
    const QFuture<HttpReply> sent = MultipartUpload::post(
        QUrl(QStringLiteral("http://127.0.0.1:%1/up").arg(backend.serverPort())), {}, {{"file", path}});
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

void TestMultipartUpload::stopAllEndsAnUploadUnderWay()
{
    RecordingServer server;
    server.hang("POST", "/up");
    const QString path = _writeFile(QStringLiteral("small.xlsx"), 100);
    const QFuture<HttpReply> sent = MultipartUpload::post(QUrl(server.baseUrl() + "/up"), {}, {{"file", path}});
    QTRY_COMPARE(server.requestCount(), size_t(1));
    QVERIFY(!sent.isFinished());

    // What the application does as it ends: the upload gives up at once, as an unreachable backend.
    MultipartUpload::stopAll();
    QVERIFY(sent.isFinished());
    const auto outcome = awaitTask(OffThread::result(sent));
    QVERIFY2(outcome.errorAs<SocketFailure>(), qPrintable(outcome.errorText()));
}

QTEST_GUILESS_MAIN(TestMultipartUpload)
#include "tst_multipart_upload.moc"
