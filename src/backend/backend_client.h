#pragma once

#include "backend/utils.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>

class BodyPipe;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

// A reply with a status inside 200–299.
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // The body decoded by the charset of its Content-Type.
    QString text() const;
    // The same text in UTF-8, as the JSON reader takes it.
    QByteArray textUtf8() const;
};

// The one place where requests are built and sent: the base URL, the headers the operation names and
// nothing else, no cookies, no redirects followed. Statuses outside 200–299 become HttpError, an
// unreachable backend SocketFailure.
class BackendClient
{
public:
    static QUrl baseUrl();
    // Points every request at another backend; only test code calls this.
    static void setBaseUrlForTesting(const QString &baseUrl);

    // `path` is already percent-encoded where it holds identifiers (Utils::encodePathSegment).
    // With `into`, the body of a successful reply is written there as it arrives (the reply returned then
    // has none), and `into` is closed once the body is whole. A failed request abandons it.
    static QCoro::Task<HttpReply> get(QByteArray path, HeaderList headers, std::shared_ptr<BodyPipe> into = {});
    static QCoro::Task<HttpReply> post(QByteArray path, HeaderList headers, QByteArray body);
    // Takes ownership of `multipart`; file parts stream from their devices while the request is sent.
    static QCoro::Task<HttpReply> postMultipart(QByteArray path, HeaderList headers, QHttpMultiPart *multipart);

private:
    static QNetworkAccessManager &_manager();
    static QUrl _endpoint(const QByteArray &path);
    static QCoro::Task<HttpReply> _finish(QNetworkReply *reply, std::shared_ptr<BodyPipe> into = {});
};
