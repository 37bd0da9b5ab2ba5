#include "backend/http_reply.h"

#include "backend/reply_text.h"

QString HttpReply::text() const
{
    return decodeReplyText(body, contentType);
}

QByteArray HttpReply::textUtf8() const
{
    // Most replies already are that text byte for byte (plain ASCII, or UTF-8 as declared): then the body
    // is shared, not decoded and encoded again, which for a long list is a copy three times its size.
    if (replyTextIsBody(body, contentType))
        return body;
    return text().toUtf8();
}
