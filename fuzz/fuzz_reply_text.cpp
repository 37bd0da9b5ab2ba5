// Reply bodies decoded by any Content-Type header: ISO-8859-1 keeps one character per byte, US-ASCII
// too with nothing above 0x7F, and UTF-8 reads back byte for byte whenever the body is valid UTF-8.
#include "backend/reply_text.h"
#include "fuzz_checks.h"

#include <QStringDecoder>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && text.toUtf8() == bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string header = input.ConsumeRandomLengthString(96);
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
    return 0;
}
