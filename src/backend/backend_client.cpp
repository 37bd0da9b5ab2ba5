#include "backend/backend_client.h"

#include "backend/errors.h"
#include "backend/http_error.h"
#include "backend/reply_body.h"
#include "backend/transfer.h"
#include "backend/upload_thread.h"
#include "platform/off_thread.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

Q_LOGGING_CATEGORY(lcHttp, "tallyvane.http")

namespace {

QString &baseUrlSetting()
{
    static QString value = QStringLiteral(TALLYVANE_BASE_URL);
    return value;
}

std::chrono::milliseconds &silenceLimitSetting()
{
    static std::chrono::milliseconds value = std::chrono::seconds(30);
    return value;
}

// Each operation is one self-contained request: nothing the server sets may ride along on the next one.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The headers of every request: the operation's, after the client's own negotiation header. Lists of
// JSON shrink several times under gzip, which on a slow line is most of their time. Named here rather
// than left to Qt, so that Qt hands the body over as it came: Qt 6.4 would unpack it itself and take a
// compressed body cut short by a dropped connection for a whole one; ReplyBody unpacks it and checks the
// stream's own end and the Content-Length of what crossed the network (see receive).
HeaderList requestHeaders(const HeaderList &headers)
{
    HeaderList all{{QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip")}};
    all.append(headers);
    return all;
}

} // namespace

QNetworkRequest BackendClient::createRequest(const QUrl &url, const HeaderList &headers)
{
    QNetworkRequest request(url);
    // A 3xx is a failure like any other non-2xx status; following it could carry the token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : requestHeaders(headers))
        request.setRawHeader(name, value);
    return request;
}

QNetworkRequest BackendClient::_limitedRequest(const QUrl &url, const HeaderList &headers)
{
    QNetworkRequest request = createRequest(url, headers);
    // A backend that accepted the connection and then keeps silent would hold the request, and one of
    // the few connections Qt opens to a host, for hours.
    request.setTransferTimeout(int(silenceLimitSetting().count()));
    return request;
}

std::chrono::milliseconds BackendClient::silenceLimit()
{
    return silenceLimitSetting();
}

void BackendClient::setSilenceLimitForTesting(std::chrono::milliseconds limit)
{
    silenceLimitSetting() = limit;
}

QUrl BackendClient::baseUrl()
{
    return QUrl(baseUrlSetting());
}

void BackendClient::setBaseUrlForTesting(const QString &baseUrl)
{
    baseUrlSetting() = baseUrl;
}

QNetworkAccessManager *BackendClient::createManager(QObject *parent)
{
    auto *created = new QNetworkAccessManager(parent);
    created->setCookieJar(new NoCookieJar(created));
    return created;
}

QNetworkAccessManager &BackendClient::_manager()
{
    // One long-lived manager, owned by the application so it goes away before the event loop does.
    static QNetworkAccessManager *manager = createManager(QCoreApplication::instance());
    return *manager;
}

QUrl BackendClient::_endpoint(const QByteArray &path)
{
    return QUrl::fromEncoded(baseUrlSetting().toUtf8() + path, QUrl::StrictMode);
}

QCoro::Task<HttpReply> BackendClient::get(QByteArray path, HeaderList headers, std::shared_ptr<BodyPipe> into,
                                          std::shared_ptr<Transfer> transfer)
{
    const QUrl url = _endpoint(path);
    qCDebug(lcHttp) << "GET" << url.path(QUrl::FullyEncoded);
    QNetworkReply *reply = _manager().get(_limitedRequest(url, headers));
    HttpReply result = co_await receive(reply, std::move(into), std::move(transfer));
    _requireSuccess(result);
    co_return result;
}

QCoro::Task<HttpReply> BackendClient::post(QByteArray path, HeaderList headers, QByteArray body)
{
    const QUrl url = _endpoint(path);
    qCDebug(lcHttp) << "POST" << url.path(QUrl::FullyEncoded);
    HttpReply result = co_await receive(_manager().post(_limitedRequest(url, headers), body));
    _requireSuccess(result);
    co_return result;
}

QCoro::Task<HttpReply> BackendClient::postMultipart(QByteArray path, HeaderList headers, QList<UploadFile> files,
                                                    std::shared_ptr<Transfer> transfer)
{
    const QUrl url = _endpoint(path);
    qCDebug(lcHttp) << "POST multipart" << url.path(QUrl::FullyEncoded);
    const QFuture<HttpReply> sending = UploadThread::post(url, headers, files, std::move(transfer));
    HttpReply reply = co_await OffThread::result(sending);
    qCDebug(lcHttp) << "status" << reply.status;
    _requireSuccess(reply);
    co_return reply;
}

QCoro::Task<HttpReply> BackendClient::receive(QNetworkReply *reply, std::shared_ptr<BodyPipe> into,
                                              std::shared_ptr<Transfer> transfer, Progress progress)
{
    // deleteLater, never delete: the reply is still on the stack of the signal that resumed us.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(reply,
                                                                          [](QNetworkReply *r) { r->deleteLater(); });
    auto *body = new ReplyBody(reply, std::move(into), progress == Progress::OfReply ? transfer : nullptr);
    if (transfer && progress == Progress::OfRequest)
        // Direct: reported on the reply's thread, where the transfer merges reports faster than the window
        // takes them.
        QObject::connect(reply, &QNetworkReply::uploadProgress, transfer.get(), &Transfer::report,
                         Qt::DirectConnection);
    if (transfer) {
        // Queued, also on the reply's own thread: whoever cancels (a page being destroyed) never has the
        // request's coroutines resume inside its call.
        QObject::connect(transfer.get(), &Transfer::cancelRequested, reply, &QNetworkReply::abort,
                         Qt::QueuedConnection);
        if (transfer->isCancelled())
            reply->abort();
    }
    co_await reply;
    if (transfer && transfer->isCancelled() && reply->error() == QNetworkReply::OperationCanceledError) {
        qCDebug(lcHttp) << "cancelled";
        throw TransferCancelled();
    }
    // What arrived faster than it was taken, a slice a turn, the window drawing in between.
    while (body->readSlice())
        co_await QCoro::sleepFor(std::chrono::milliseconds(body->readerBehind() ? 2 : 0));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the transport's (refused, closed mid-reply, host not found, proxy): even
    // with a status line already read, the body cannot be trusted. A request that would have had to be
    // sent again (the connection dropped before the reply) is one too: an upload is never sent twice.
    const bool transportFailure = (reply->error() != QNetworkReply::NoError && reply->error() < 200)
                                  || reply->error() == QNetworkReply::ContentReSendError;
    if (!status.isValid() || transportFailure) {
        qCDebug(lcHttp) << "unreachable:" << reply->error();
        // Qt ends a request past its silence limit as if it had been cancelled.
        if (reply->error() == QNetworkReply::OperationCanceledError && reply->request().transferTimeout() > 0)
            throw SocketFailure(
                QStringLiteral("Nothing came from the backend for %1 ms").arg(reply->request().transferTimeout()));
        throw SocketFailure(reply->errorString());
    }
    HttpReply result;
    result.status = status.toInt();
    result.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
    // When the connection drops together with the last bytes that did arrive, Qt 6.4 finishes the reply
    // without an error: a body shorter than announced must not pass for the whole reply (a cut
    // spreadsheet would be saved as if complete).
    const qint64 announced = body->announced();
    if (announced >= 0 && announced != body->received()) {
        qCDebug(lcHttp) << "reply cut short:" << body->received() << "of" << announced << "bytes";
        throw SocketFailure(QStringLiteral("Connection closed after %1 of the %2 bytes of the reply")
                                .arg(body->received())
                                .arg(announced));
    }
    const QString undecodable = body->decodingFault();
    if (!undecodable.isEmpty()) {
        qCDebug(lcHttp).noquote() << "reply not whole:" << undecodable;
        throw SocketFailure(undecodable);
    }
    qCDebug(lcHttp) << "status" << result.status;
    // A success hands the pipe anything kept back; a failure's body is its error's, never the reader's.
    if (isSuccess(result.status))
        body->closePipe();
    result.body = body->take();
    co_return result;
}

void BackendClient::_requireSuccess(const HttpReply &reply)
{
    if (!isSuccess(reply.status))
        throw HttpError::parse(reply.status, reply.text());
}
