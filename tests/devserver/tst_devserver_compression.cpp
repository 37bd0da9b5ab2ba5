// The stand-in backend compresses its longer JSON replies when the client accepts gzip, as real backends
// do behind their web servers, and sends them as they are otherwise.

#include "demo/demo_seed.h"
#include "in_process_dev_server.h"

#include <QTest>
#include <zlib.h>

namespace {

// The body unpacked, or nothing when it is not one whole gzip stream.
std::optional<std::string> gunzip(const std::string &packed)
{
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a raw zlib stream.
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::string out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    // Each pass inflates into the 16384-byte buffer and appends only what was filled, 16384 minus
    // avail_out. The loop ends at stream end or on any error, including Z_BUF_ERROR when the input
    // runs out early.
    while (status == Z_OK) {
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Truncated input fails the first test, and bytes left after the gzip trailer fail the second;
    // either gives nullopt.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

} // namespace

class TestDevserverCompression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        _server = std::make_unique<InProcessDevServer>();
        // Seeding with default options fills the shared database with enough invoices for a long
        // list and creates the demo user signed in below.
        QVERIFY(devserver::seedDemo(_server->server().database(), _server->server().accounts(), {}));
        _token = _server->signIn("demo", "demo1234");
        QVERIFY(!_token.empty());
    }

    void cleanupTestCase() { _server.reset(); }

    void jsonRepliesByAcceptEncoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("acceptEncoding");
        QTest::addColumn<bool>("compressed");
        const QString list = QStringLiteral("/api/v1/factures?type=null&date=null");
        QTest::newRow("list, gzip") << list << "gzip" << true;
        // gzip is still chosen when listed with a lower quality than a coding the server may not
        // offer.
        QTest::newRow("list, among others") << list << "br;q=1.0, gzip;q=0.8, deflate" << true;
        // The wildcard accepts gzip too.
        QTest::newRow("list, any") << list << "*" << true;
        QTest::newRow("list, as it is") << list << "identity" << false;
        // A quality of zero means gzip is refused, so the reply must be sent uncompressed.
        QTest::newRow("list, gzip refused") << list << "gzip;q=0" << false;
        // A short reply fits in a packet either way.
        QTest::newRow("one invoice's error, gzip") << QStringLiteral("/api/v1/facture/missing") << "gzip" << false;
    }

    void jsonRepliesByAcceptEncoding()
    {
        QFETCH(QString, path);
        QFETCH(QString, acceptEncoding);
        QFETCH(bool, compressed);
        httplib::Client client = _server->client();
        // With decompression off, the body stays exactly as the server sent it.
        client.set_decompress(false); // the reply as it crossed the network
        httplib::Headers headers = bearer(_token);
        headers.emplace("Accept-Encoding", acceptEncoding.toStdString());
        const auto reply = client.Get(path.toStdString(), headers);
        QVERIFY(reply);
        // The second request asks for identity and serves as the reference body for the
        // comparisons below.
        client.set_decompress(true);
        headers = bearer(_token);
        headers.emplace("Accept-Encoding", "identity");
        const auto plain = client.Get(path.toStdString(), headers);
        QVERIFY(plain);
        QVERIFY(!plain->has_header("Content-Encoding"));

        QCOMPARE(reply->status, plain->status);
        // Content-Length must match the body as sent, compressed or not.
        QCOMPARE(q(reply->get_header_value("Content-Length")), QString::number(reply->body.size()));
        if (!compressed) {
            QVERIFY(!reply->has_header("Content-Encoding"));
            QCOMPARE(q(reply->body), q(plain->body));
            return;
        }
        QCOMPARE(q(reply->get_header_value("Content-Encoding")), QStringLiteral("gzip"));
        QCOMPARE(q(reply->get_header_value("Vary")), QStringLiteral("Accept-Encoding"));
        QCOMPARE(q(reply->get_header_value("Content-Type")), QStringLiteral("application/json; charset=utf-8"));
        const std::optional<std::string> unpacked = gunzip(reply->body);
        QVERIFY(unpacked);
        QCOMPARE(q(*unpacked), q(plain->body));
        // The compressed list must be less than a third of the plain size.
        QVERIFY2(reply->body.size() * 3 < plain->body.size(), "a list of invoices shrinks several times");
    }

private:
    std::unique_ptr<InProcessDevServer> _server;
    std::string _token;
};

QTEST_GUILESS_MAIN(TestDevserverCompression)
#include "tst_devserver_compression.moc"
