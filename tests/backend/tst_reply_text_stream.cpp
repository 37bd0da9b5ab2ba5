/*
 * Checks that ReplyTextStream, read through a std::istream over a BodyPipe, yields the same UTF-8
 * bytes that decodeReplyText gives for the whole body at once, however the body was split into
 * writes. A BodyPipe is filled by begin(contentType), then write() calls, then close() or
 * abandon(). The reader builds a ReplyTextStream over that pipe and pulls bytes from it. Two tests
 * run the reader on another thread, through std::async. One shows that it hands out complete
 * characters before the body ends. The other shows that abandon() ends a waiting reader with
 * nothing.
 */
#include "backend/body_pipe.h"
#include "backend/reply_text.h"
#include "backend/reply_text_stream.h"

#include <QTest>
#include <future>
#include <istream>
#include <iterator>
#include <string>

// A reply body read as UTF-8 text while it arrives, chunk by chunk, from another thread.
class TestReplyTextStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameTextHoweverCut_data();
    void sameTextHoweverCut();
    void textIsReadWhileTheBodyArrives();
    void abandonedBodyEndsTheReader();
};

namespace {

// Pulls bytes until the stream reports its end, so this returns only after the pipe is closed or
// abandoned.
QByteArray readAll(BodyPipe &pipe)
{
    ReplyTextStream text(pipe);
    std::istream in(&text);
    const std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(read);
}

// Each cut is an offset into the body, and the cuts must ascend. With a 5-byte body and cuts
// {2,4}, the writes are bytes [0,2), [2,4) and [4,5). With no cuts, the body goes out in one
// write. The whole body is written and closed before anything is read.
QByteArray readCut(const QByteArray &body, const QByteArray &contentType, const QList<qsizetype> &cuts)
{
    BodyPipe pipe;
    pipe.begin(contentType);
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        pipe.write(body.mid(from, cut - from));
        from = cut;
    }
    pipe.write(body.mid(from));
    pipe.close();
    return readAll(pipe);
}

} // namespace

// clang-format off
void TestReplyTextStream::sameTextHoweverCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    const QByteArray utf8 = "application/json; charset=utf-8";
    QTest::newRow("ascii, no charset") << QByteArray(R"(["Abidjan"])") << QByteArray("application/json");
    QTest::newRow("empty") << QByteArray() << utf8;
    QTest::newRow("two, three and four bytes") << QByteArray("[\"Bouak\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9E\"]") << utf8;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[1]") << utf8;
    QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << utf8;
    QTest::newRow("half a byte order mark") << QByteArray("\xEF\xBB") << utf8;
    QTest::newRow("zero width space later, then a stray byte") << QByteArray("[1,\xEF\xBB\xBF\xEF\xBB\xBF\xFF]") << utf8;
    QTest::newRow("stray continuation byte") << QByteArray("Orange\x80 CI") << utf8;
    QTest::newRow("sequence cut short") << QByteArray("C\xC3te") << utf8;
    QTest::newRow("sequence cut by the end") << QByteArray("Abidjan \xE2\x82") << utf8;
    QTest::newRow("over-long slash") << QByteArray("a\xC0\xAF" "b") << utf8;
    QTest::newRow("surrogate half") << QByteArray("x\xED\xA0\x80y\xC3\xA9") << utf8;
    QTest::newRow("beyond U+10FFFF") << QByteArray("x\xF4\x90\x80\x80y") << utf8;
    QTest::newRow("valid, then malformed far on") << QByteArray("\xC3\xA9" + QByteArray(40, 'a') + "\xFE\xC3\xA9") << utf8;
    QTest::newRow("json without charset: utf-8") << QByteArray("Bouak\xC3\xA9") << QByteArray("application/json");
    QTest::newRow("text without charset: latin-1") << QByteArray("Bouak\xC3\xA9") << QByteArray("text/plain");
    QTest::newRow("high bytes under us-ascii") << QByteArray("Bouak\xC3\xA9") << QByteArray("text/plain; charset=us-ascii");
}
// clang-format on

void TestReplyTextStream::sameTextHoweverCut()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    // The one-shot decode is the reference that every split must reproduce.
    const QByteArray expected = decodeReplyText(body, contentType).toUtf8();

    QCOMPARE(readCut(body, contentType, {}), expected);
    QList<qsizetype> everyByte;
    for (qsizetype i = 1; i < body.size(); ++i)
        everyByte.append(i);
    QCOMPARE(readCut(body, contentType, everyByte), expected);
    // Every single cut is tried, so a multi-byte sequence or a byte order mark is split at each of
    // its inner positions.
    for (qsizetype cut = 1; cut < body.size(); ++cut)
        QVERIFY2(readCut(body, contentType, {cut}) == expected, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    // The pair loop grows with the square of the body size. The 45-byte row "valid, then malformed
    // far on" already makes 946 runs here.
    for (qsizetype first = 1; first < body.size(); ++first)
        for (qsizetype second = first + 1; second < body.size(); ++second)
            QVERIFY2(readCut(body, contentType, {first, second}) == expected,
                     qPrintable(QStringLiteral("cut at %1 and %2").arg(first).arg(second)));
}

void TestReplyTextStream::textIsReadWhileTheBodyArrives()
{
    BodyPipe pipe;
    std::promise<QByteArray> firstPart;
    auto reader = std::async(std::launch::async, [&pipe, &firstPart] {
        ReplyTextStream text(pipe);
        std::istream in(&text);
        std::string part(6, '\0');
        // Blocks until six bytes are out. The main thread makes its second write only after this
        // value is set, so these six bytes must come from the first write alone.
        in.read(part.data(), 6);
        firstPart.set_value(QByteArray::fromStdString(part));
        const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return QByteArray::fromStdString(rest);
    });
    pipe.begin("application/json; charset=utf-8");
    pipe.write("[\"Bouak\xC3");
    // The reader has the complete characters before the rest of the body exists.
    std::future<QByteArray> early = firstPart.get_future();
    // A reader that waited for the whole body would never set the promise, and this check fails
    // after ten seconds.
    QCOMPARE(early.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QCOMPARE(early.get(), QByteArray("[\"Boua"));
    pipe.write("\xA9\"]");
    pipe.close();
    // The lead byte left dangling by the first write is joined with its continuation byte from the
    // second write and comes out whole after the "k".
    QCOMPARE(reader.get(), QByteArray("k\xC3\xA9\"]"));
}

void TestReplyTextStream::abandonedBodyEndsTheReader()
{
    BodyPipe waiting;
    auto reader = std::async(std::launch::async, [&waiting] { return readAll(waiting); });
    // The reader may already be blocked in an empty pipe that was never begun, and abandoning it
    // must wake the reader with an empty result.
    waiting.abandon();
    QCOMPARE(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QCOMPARE(reader.get(), QByteArray());

    // What was written but not read yet is dropped, not read on to the end.
    BodyPipe written;
    written.begin("application/json");
    written.write("[1,2,3]");
    // The body is written but not closed, and it is abandoned before any read.
    written.abandon();
    QCOMPARE(readAll(written), QByteArray());
}

QTEST_GUILESS_MAIN(TestReplyTextStream)
#include "tst_reply_text_stream.moc"
