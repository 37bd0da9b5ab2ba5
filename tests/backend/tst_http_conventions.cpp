/*
 * Data-driven tests fix the HTTP conventions the backend client relies on: percent-encoding of
 * query strings and path segments, the Basic authorization header, the upload media type chosen
 * from a file extension, how an error reply is split into structured data or a plain message and
 * printed, and how a reply body becomes text according to its Content-Type. Each *_data slot fills
 * a table of named rows, and QtTest runs the slot of the same name without the suffix once per
 * row, reading the columns with QFETCH.
 */
#include "backend/backend_client.h"
#include "backend/http_error.h"
#include "backend/media_type.h"
#include "backend/reply_text.h"
#include "backend/utils.h"

#include <QTest>

class TestHttpConventions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryParams_data();
    void queryParams();
    void basicAuthorization_data();
    void basicAuthorization();
    void mediaType_data();
    void mediaType();
    void parseError_data();
    void parseError();
    void printedForms();
    void replyText_data();
    void replyText();
    void replyTextUtf8_data();
    void replyTextUtf8();
    void pathSegment_data();
    void pathSegment();
};

// clang-format off
void TestHttpConventions::queryParams_data()
{
    QTest::addColumn<QueryMap>("map");
    QTest::addColumn<QString>("expected");
    // An absent QVariant drops the whole pair, key and '=' included, whereas the empty text in the
    // "empty text kept" row still yields "type=".
    QTest::newRow("absent value skipped") << QueryMap{{"type", "call"}, {"date", QVariant()}} << "type=call";
    QTest::newRow("slashes encoded") << QueryMap{{"date", "01/02/2024"}} << "date=01%2F02%2F2024";
    // The text "null" is an ordinary value and is sent as is; searchModelQuery depends on this.
    // Pairs follow the order they were listed in, not alphabetical order, so type comes before
    // date.
    QTest::newRow("text null is a value") << QueryMap{{"type", "null"}, {"date", "null"}} << "type=null&date=null";
    // A list is joined with commas before encoding, so the comma itself comes out as %2C.
    QTest::newRow("list joined then encoded") << QueryMap{{"k", QStringList{"a", "b"}}} << "k=a%2Cb";
    QTest::newRow("empty text kept") << QueryMap{{"type", ""}, {"date", ""}} << "type=&date=";
    QTest::newRow("empty map") << QueryMap{} << "";
    QTest::newRow("all absent") << QueryMap{{"a", QVariant()}} << "";
    // The marks -_.!~*'() stay literal, while a space becomes %20 and not '+'.
    QTest::newRow("space and marks") << QueryMap{{"q", "a b-_.!~*'()"}} << "q=a%20b-_.!~*'()";
    // Non-ASCII text is encoded as its UTF-8 bytes in upper-case hex, and & = ? # are escaped so a
    // value can never split or end the query.
    QTest::newRow("utf-8 and reserved") << QueryMap{{"q", QString::fromUtf8("é&=?#")}} << "q=%C3%A9%26%3D%3F%23";
    QTest::newRow("partly typed date") << QueryMap{{"date", "12/0-/----"}} << "date=12%2F0-%2F----";
}
// clang-format on

void TestHttpConventions::queryParams()
{
    QFETCH(QueryMap, map);
    QFETCH(QString, expected);
    QCOMPARE(Utils::getQueryParams(map), expected);
}

// clang-format off
void TestHttpConventions::basicAuthorization_data()
{
    QTest::addColumn<QString>("matricule");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("decoded");
    // The colon separator is present even when the password is empty.
    QTest::newRow("empty password keeps the colon") << "abc" << "" << QByteArray("abc:");
    QTest::newRow("plain") << "M123" << "secret" << QByteArray("M123:secret");
    // A colon inside the password passes through unescaped.
    QTest::newRow("utf-8 and colon in password") << QString::fromUtf8("é") << "a:b" << QByteArray("\xc3\xa9:a:b");
}
// clang-format on

void TestHttpConventions::basicAuthorization()
{
    QFETCH(QString, matricule);
    QFETCH(QString, password);
    QFETCH(QByteArray, decoded);
    const QByteArray header = Utils::buildBasicAuthorization(matricule, password);
    QVERIFY(header.startsWith("Basic "));
    // "Basic " is six characters, so mid(6) is the encoded part; decoding it checks the
    // credentials, and the next line checks the exact encoded text, which decoding alone would not
    // pin down.
    QCOMPARE(QByteArray::fromBase64(header.mid(6)), decoded);
    QCOMPARE(header.mid(6), decoded.toBase64()); // standard alphabet, with padding
}

// clang-format off
void TestHttpConventions::mediaType_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected"); // empty: none
    // Extension matching ignores case and also works on a path with backslashes.
    QTest::newRow("upper-case windows path") << R"(C:\data\Trafic.XLSX)" << QByteArray("application/xlsx");
    // Only the text after the last dot is looked at.
    QTest::newRow("last dot counts") << "archive.tar.xlsb" << QByteArray("application/xlsb");
    QTest::newRow("xlsm has swapped letters") << "/tmp/b.xlsm" << QByteArray("application/xlms");
    // A path with no dot, and the csv and xls rows, give no media type; value_or below turns that
    // empty optional into an empty QByteArray.
    QTest::newRow("no dot") << "/tmp/README" << QByteArray();
    QTest::newRow("csv") << "liste.csv" << QByteArray();
    QTest::newRow("old xls") << "old.xls" << QByteArray();
}
// clang-format on

void TestHttpConventions::mediaType()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> type = getMediaType(path);
    QCOMPARE(type.value_or(QByteArray()), expected);
}

// clang-format off
void TestHttpConventions::parseError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("structured");
    QTest::addColumn<QString>("errorCode"); // data.code when structured, else the message
    // The body counts as structured only when it is a JSON object whose "code", if present, is
    // text and whose "data", if present, is an object; any other body, JSON or not, is kept whole
    // as the message.
    QTest::newRow("404 json") << 404 << R"({"code":"not_found"})" << true << "not_found";
    QTest::newRow("500 text") << 500 << "Internal Server Error" << false << "Internal Server Error";
    // An empty body still gives a message, an empty one, and never an absent one.
    QTest::newRow("empty body") << 502 << "" << false << "";
    QTest::newRow("html") << 503 << "<html>down</html>" << false << "<html>down</html>";
    QTest::newRow("numeric code") << 400 << R"({"code":12})" << false << R"({"code":12})";
    QTest::newRow("data not an object") << 400 << R"({"code":"x","data":[1]})" << false << R"({"code":"x","data":[1]})";
    QTest::newRow("array body") << 400 << "[]" << false << "[]";
    QTest::newRow("object with details") << 401 << R"({"code":"wrong_credentials","data":{"n":1}})" << true
                                         << "wrong_credentials";
}
// clang-format on

void TestHttpConventions::parseError()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, structured);
    QFETCH(QString, errorCode);
    const HttpError error = HttpError::parse(status, body);
    // code() is always the HTTP status, whatever the body holds.
    QCOMPARE(error.code(), status);
    // Exactly one of data and message is set for every row.
    QCOMPARE(error.data().has_value(), structured);
    QCOMPARE(error.message().has_value(), !structured);
    QCOMPARE(structured ? error.data()->code.value_or(QString()) : *error.message(), errorCode);
}

void TestHttpConventions::printedForms()
{
    // toString writes "null" for any absent part and nests the data's own printed form; the nested
    // form has no colon after its inner "data".
    QCOMPARE(HttpError::parse(404, R"({"code":"not_found"})").toString(),
             QStringLiteral("HttpError: code: 404, message: null, data: HttpErrorData: code: not_found, data null"));
    QCOMPARE(HttpError::parse(500, "boom").toString(),
             QStringLiteral("HttpError: code: 500, message: boom, data: null"));
    // An object with no "code" is still structured: its code prints as null and its inner data as
    // compact JSON.
    QCOMPARE(HttpError::parse(400, R"({"data":{"row":3}})").toString(),
             QStringLiteral(R"(HttpError: code: 400, message: null, data: HttpErrorData: code: null, data {"row":3})"));
}

// clang-format off
void TestHttpConventions::replyText_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");
    // The same two bytes read as UTF-8 give one character, and read as Latin-1 give two; each row
    // expects one of the two.
    const QString utf8 = QString::fromUtf8("é");
    const QString latin1 = QString::fromLatin1("\xc3\xa9");
    QTest::newRow("no header") << QByteArray() << latin1;
    // JSON is UTF-8 unless it says otherwise (RFC 8259); other types keep ISO-8859-1 by default.
    QTest::newRow("json, no charset") << QByteArray("application/json") << utf8;
    // The media type is compared case-insensitively.
    QTest::newRow("json in capitals, no charset") << QByteArray("Application/JSON") << utf8;
    // A "+json" suffix counts as JSON, while the "json-ish" subtype two rows down does not.
    QTest::newRow("json suffix, no charset") << QByteArray("application/problem+json") << utf8;
    QTest::newRow("json, charset=utf-8") << QByteArray("application/json; charset=utf-8") << utf8;
    // An explicit charset overrides the JSON default.
    QTest::newRow("json, charset=iso-8859-1") << QByteArray("application/json; charset=iso-8859-1") << latin1;
    QTest::newRow("html error page, no charset") << QByteArray("text/html") << latin1;
    QTest::newRow("plain text, no charset") << QByteArray("text/plain") << latin1;
    QTest::newRow("not json, json-like name") << QByteArray("text/json-ish") << latin1;
    // A quoted, upper-case charset value is still recognised.
    QTest::newRow("quoted upper-case") << QByteArray("text/plain;charset=\"UTF-8\"") << utf8;
    QTest::newRow("latin-1 named") << QByteArray("text/plain; charset=iso-8859-1") << latin1;
    // An unknown charset falls back to Latin-1 instead of failing.
    QTest::newRow("unknown charset") << QByteArray("text/plain; charset=koi8-r") << latin1;
    // Under us-ascii each byte above 0x7F becomes one U+FFFD, so the two bytes give two
    // replacement characters.
    QTest::newRow("ascii") << QByteArray("text/plain; charset=us-ascii") << QString(2, QChar::ReplacementCharacter);
}
// clang-format on

void TestHttpConventions::replyText()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    // The body is always the same two bytes; only the header varies between rows.
    QCOMPARE(decodeReplyText(QByteArray("\xc3\xa9"), contentType), expected);
}

// clang-format off
void TestHttpConventions::replyTextUtf8_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("shared"); // the body itself, not a decoded copy

    const QByteArray utf8 = "[\"C\xc3\xb4te d'Ivoire\"]";
    const QByteArray json = "application/json; charset=utf-8";
    // When the body is already valid UTF-8 and decodes to exactly itself, textUtf8 hands back the
    // body's own buffer instead of a copy.
    QTest::newRow("ascii, no charset") << QByteArray(R"(["Abidjan"])") << QByteArray("application/json") << true;
    QTest::newRow("ascii, us-ascii") << QByteArray(R"(["Abidjan"])") << QByteArray("text/plain; charset=us-ascii") << true;
    QTest::newRow("utf-8 as declared") << utf8 << json << true;
    QTest::newRow("utf-8 json without charset") << utf8 << QByteArray("application/json") << true;
    // As Latin-1, each high byte becomes its own character and re-encodes to different bytes, so a
    // new buffer is needed.
    QTest::newRow("utf-8 text without charset: read as latin-1") << utf8 << QByteArray("text/plain") << false;
    QTest::newRow("high bytes under us-ascii") << utf8 << QByteArray("text/plain; charset=us-ascii") << false;
    // Invalid sequences decode to replacement characters, so the text no longer equals the body.
    QTest::newRow("malformed utf-8") << QByteArray("[\"\xc3(\"]") << json << false;
    QTest::newRow("utf-16 surrogate in utf-8") << QByteArray("[\"\xed\xa0\x80\"]") << json << false;
    // With a byte order mark in front, the body is not shared even though the rest is valid UTF-8.
    QTest::newRow("byte order mark") << "\xef\xbb\xbf" + utf8 << json << false;
}
// clang-format on

void TestHttpConventions::replyTextUtf8()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, shared);
    const QByteArray text = HttpReply{200, body, contentType}.textUtf8();
    // Whether shared or not, the bytes always equal a full decode followed by UTF-8 encoding; the
    // next line compares data pointers to tell the two cases apart.
    QCOMPARE(text, decodeReplyText(body, contentType).toUtf8());
    QCOMPARE(text.constData() == body.constData(), shared);
}

// clang-format off
void TestHttpConventions::pathSegment_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("backend ids unchanged") << "65a1b2C3" << QByteArray("65a1b2C3");
    // The slash is encoded, so a segment can never add a path level.
    QTest::newRow("no extra level") << "../admin" << QByteArray("..%2Fadmin");
    QTest::newRow("no query or fragment") << "a?b#c" << QByteArray("a%3Fb%23c");
    // A space becomes %20, and UTF-8 bytes use upper-case hex.
    QTest::newRow("utf-8 upper hex") << QString::fromUtf8("é ") << QByteArray("%C3%A9%20");
}
// clang-format on

void TestHttpConventions::pathSegment()
{
    QFETCH(QString, segment);
    QFETCH(QByteArray, expected);
    QCOMPARE(Utils::encodePathSegment(segment), expected);
}

// Since Q_OBJECT is declared in this .cpp, the generated .moc file must be included after the
// class.
QTEST_GUILESS_MAIN(TestHttpConventions)
#include "tst_http_conventions.moc"
