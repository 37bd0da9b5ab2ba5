/*
 * Feeds the raw bytes of one upload reply into HttpReplyReader and checks the status, content type
 * and body it yields, or that it throws SocketFailure. Every row is read twice, first as a single
 * piece and then one byte at a time, and both runs must give the same text, so no parsing step may
 * depend on where the connection splits the data. The helper feeds pieces until the reader reports
 * completion and calls finishAtClose only if it has not, which is how a body that runs to the end
 * of the connection is ended or a cut reply is refused.
 */
#include "backend/errors.h"
#include "backend/http_reply_reader.h"

#include <QTest>

// The reply reader of uploads, fed each reply whole and then one byte at a time, as a connection may
// deliver it: the same reply, or the same failure, either way.
class TestHttpReplyReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsOneReply_data();
    void readsOneReply();
};

namespace {

// What the reader made of `bytes` followed by the end of the connection: "status|content type|body",
// or "SocketFailure" when it refused them.
QByteArray readAll(const QByteArray &bytes, qsizetype pieceSize)
{
    // A fresh reader for each run, so the two runs of a row share no state.
    HttpReplyReader reader;
    try {
        // The loop stops as soon as the reply is complete, so bytes after it are never fed; sliced
        // with min() keeps the last piece within the buffer.
        for (qsizetype at = 0; at < bytes.size() && !reader.isComplete(); at += pieceSize)
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
        // Signals the end of the connection; the reader either completes a body without a declared
        // length or throws.
        if (!reader.isComplete())
            reader.finishAtClose();
    } catch (const SocketFailure &) {
        return "SocketFailure";
    }
    const HttpReply reply = reader.take();
    // A reply without Content-Type leaves the middle field empty, e.g. "200||[]".
    return QByteArray::number(reply.status) + '|' + reply.contentType + '|' + reply.body;
}

} // namespace

// clang-format off
void TestHttpReplyReader::readsOneReply_data()
{
    QTest::addColumn<QByteArray>("bytes"); // everything the backend sends before it closes the connection
    QTest::addColumn<QByteArray>("read");
    // The declared length 11 is exactly the size of {"ok":true}.
    QTest::newRow("Content-Length") << QByteArray("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}")
                                    << QByteArray("201|application/json|{\"ok\":true}");
    QTest::newRow("bytes after the body are not the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]HTTP/1.1 200")
                                                           << QByteArray("200||[]");
    QTest::newRow("empty body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") << QByteArray("200||");
    // A 204 with no length header ends right after the header block.
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << QByteArray("204||");
    // The chunk extension and the trailer are dropped; hex A is 10 bytes, so "pedia in" plus its
    // CRLF are chunk data and end up in the body.
    QTest::newRow("chunks, an extension, a trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n"
                      "4;note=x\r\nWiki\r\nA\r\npedia in\r\n\r\n0\r\nChecksum: 1\r\n\r\n")
        << QByteArray("200|text/plain|Wikipedia in\r\n");
    // Chunked encoding takes precedence over the declared length of 99.
    QTest::newRow("chunks win over a length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n")
                                              << QByteArray("200||ok");
    // With no length and no chunking, the body runs until finishAtClose.
    QTest::newRow("body to the end of the connection") << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n[1,2]")
                                                       << QByteArray("200|application/json|[1,2]");
    // The interim 1xx reply is skipped, and the reply after it is the one returned.
    QTest::newRow("interim reply skipped") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 413 Too Large\r\nContent-Length: 3\r\n\r\nbig")
                                           << QByteArray("413||big");
    // Bare LF line ends, lower-case header names and whitespace around values are all accepted.
    QTest::newRow("bare line feeds, spaces around values") << QByteArray("HTTP/1.1 500 Oops\nContent-Length:   4  \ncontent-type: text/html\n\nboom")
                                                           << QByteArray("500|text/html|boom");
    QTest::newRow("status without a reason") << QByteArray("HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nx") << QByteArray("200||x");

    // From here on every row must fail in both runs, however the bytes are split.
    QTest::newRow("nothing at all") << QByteArray() << QByteArray("SocketFailure");
    QTest::newRow("cut inside the headers") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << QByteArray("SocketFailure");
    // A body cut short at close is refused rather than returned truncated.
    QTest::newRow("body shorter than its length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345")
                                                  << QByteArray("SocketFailure");
    QTest::newRow("last chunk never came") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n")
                                           << QByteArray("SocketFailure");
    // After the two declared bytes, "ay" comes where the chunk's CRLF should be.
    QTest::newRow("chunk longer than its size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n0\r\n\r\n")
                                                << QByteArray("SocketFailure");
    QTest::newRow("chunk size not hexadecimal") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                                << QByteArray("SocketFailure");
    QTest::newRow("negative chunk size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-2\r\nok\r\n0\r\n\r\n")
                                         << QByteArray("SocketFailure");
    QTest::newRow("two different lengths") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
                                           << QByteArray("SocketFailure");
    // A length of -1 is refused, not read as "unknown".
    QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << QByteArray("SocketFailure");
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << QByteArray("SocketFailure");
    QTest::newRow("status not three digits") << QByteArray("HTTP/1.1 20x OK\r\n\r\n") << QByteArray("SocketFailure");
    QTest::newRow("header line without a name") << QByteArray("HTTP/1.1 200 OK\r\n: x\r\nContent-Length: 0\r\n\r\n")
                                                << QByteArray("SocketFailure");
    // 101 is refused and not skipped like the other 1xx replies.
    QTest::newRow("switch of protocol") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << QByteArray("SocketFailure");
    // A long header block that never ends must fail as well.
    QTest::newRow("headers without end") << QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray(70'000, 'x')
                                         << QByteArray("SocketFailure");
}
// clang-format on

void TestHttpReplyReader::readsOneReply()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, read);
    // The first run feeds everything in one piece; max(1, …) keeps the step positive for the empty
    // row.
    QCOMPARE(readAll(bytes, std::max<qsizetype>(1, bytes.size())), read);
    QCOMPARE(readAll(bytes, 1), read);
}

// The generated .moc is included because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestHttpReplyReader)
#include "tst_http_reply_reader.moc"
