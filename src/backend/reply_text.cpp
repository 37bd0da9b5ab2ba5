#include "backend/reply_text.h"

#include <QList>
#include <algorithm>

namespace {

// The charset the Content-Type names, or, when it names none, the one its media type implies: UTF-8 for
// JSON (RFC 8259: JSON exchanged between systems is UTF-8, and the type defines no charset parameter, so
// most backends send none); empty otherwise.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    const QByteArray mediaType = parameters.first().trimmed().toLower();
    if (mediaType == "application/json" || (mediaType.startsWith("application/") && mediaType.endsWith("+json")))
        return QByteArrayLiteral("utf-8");
    return {};
}

bool isUtf8Charset(const QByteArray &charset)
{
    return charset == "utf-8" || charset == "utf8";
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

bool replyTextIsBody(const QByteArray &body, const QByteArray &contentType)
{
    // A leading byte order mark is the one difference valid UTF-8 may show: decoding drops it.
    if (isUtf8Charset(charsetOf(contentType)))
        return body.isValidUtf8() && !body.startsWith("\xEF\xBB\xBF");
    return isAscii(body);
}

bool replyCharsetIsUtf8(const QByteArray &contentType)
{
    return isUtf8Charset(charsetOf(contentType));
}

QString decodeReplyText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (isUtf8Charset(charset))
        return QString::fromUtf8(body); // malformed sequences become U+FFFD, never a crash
    if (charset == "us-ascii" || charset == "ascii") {
        QString text = QString::fromLatin1(body);
        for (QChar &c : text)
            if (c.unicode() > 0x7F)
                c = QChar::ReplacementCharacter;
        return text;
    }
    return QString::fromLatin1(body);
}
