#pragma once

#include <QByteArray>
#include <QString>

// Decodes a reply body by the charset of its Content-Type: UTF-8, ISO-8859-1 or US-ASCII as named there;
// UTF-8 for JSON (application/json, application/...+json) that names none; ISO-8859-1 when the header is
// missing, names no charset on another type, or names one not recognised.
QString decodeReplyText(const QByteArray &body, const QByteArray &contentType);

// Whether decodeReplyText(body, contentType) encoded in UTF-8 gives `body` back unchanged: plain ASCII
// under any charset, or valid UTF-8 under a UTF-8 one.
bool replyTextIsBody(const QByteArray &body, const QByteArray &contentType);

// Whether the Content-Type names UTF-8 as its charset, or is JSON naming none.
bool replyCharsetIsUtf8(const QByteArray &contentType);
