// Reply bodies decoded by any Content-Type header: ISO-8859-1 keeps one character per byte, US-ASCII
// too with nothing above 0x7F, and UTF-8 reads back byte for byte whenever the body is valid UTF-8.
// Read as it arrives, in pieces of any sizes, a body gives the same text as decoded whole.
#include "backend/body_pipe.h"
#include "backend/reply_text.h"
#include "backend/reply_text_stream.h"
#include "fuzz_checks.h"

#include <QStringDecoder>
#include <fuzzer/FuzzedDataProvider.h>
#include <istream>
#include <iterator>
#include <random>
#include <string>

namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && text.toUtf8() == bytes;
}

// The body piped in pieces of 1 to 64 bytes drawn from `seed`, then read back as text.
QByteArray readArriving(const QByteArray &body, const QByteArray &contentType, std::uint32_t seed)
{
    BodyPipe pipe;
    pipe.begin(contentType);
    std::minstd_rand pieces(seed);
    for (qsizetype from = 0; from < body.size();) {
        const qsizetype length = qsizetype(1 + pieces() % 64);
        pipe.write(body.mid(from, length));
        from += length;
    }
    pipe.close();
    ReplyTextStream text(pipe);
    std::istream in(&text);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string header = input.ConsumeRandomLengthString(96);
    const std::uint32_t pieces = input.ConsumeIntegral<std::uint32_t>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray contentType = QByteArray::fromStdString(header);
    const QByteArray body = QByteArray::fromStdString(rest);

    const QString text = decodeReplyText(body, contentType);
    const QString asUtf8 = decodeReplyText(body, QByteArrayLiteral("application/json; charset=utf-8"));
    const QString asLatin1 = decodeReplyText(body, QByteArrayLiteral("text/plain"));
    const QString asAscii = decodeReplyText(body, QByteArrayLiteral("text/plain; charset=\"US-ASCII\""));

    FUZZ_CHECK(text == asUtf8 || text == asLatin1 || text == asAscii);
    FUZZ_CHECK(asLatin1.size() == body.size());
    FUZZ_CHECK(asAscii.size() == body.size());
    for (const QChar c : asAscii)
        FUZZ_CHECK(c.unicode() <= 0x7F || c == QChar::ReplacementCharacter);
    if (isValidUtf8(body))
        FUZZ_CHECK(asUtf8.toUtf8() == body);
    FUZZ_CHECK(readArriving(body, contentType, pieces) == text.toUtf8());
    return 0;
}
