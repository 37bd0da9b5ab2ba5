#pragma once

#include "backend/http_reply.h"
#include "backend/multipart_form.h"
#include "backend/utils.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

class BodyPipe;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class Transfer;

// The one place where requests are built and sent, all through QNetworkAccessManager: the base URL, the
// headers the operation names and nothing else, no cookies, no redirects followed, the system's proxies.
// Every reply returned has a status inside 200–299; the others become HttpError, an unreachable backend
// SocketFailure. With a Transfer, the caller follows the request's progress and may stop it
// (TransferCancelled).
class BackendClient
{
public:
    static QUrl baseUrl();
    // Points every request at another backend; only test code calls this.
    static void setBaseUrlForTesting(const QString &baseUrl);

    // `path` is already percent-encoded where it holds identifiers (Utils::encodePathSegment).
    // With `into`, the body of a successful reply is written there as it arrives (the reply returned then
    // has none), and `into` is closed once the body is whole. A failed request abandons it.
    static QCoro::Task<HttpReply> get(QByteArray path, HeaderList headers, std::shared_ptr<BodyPipe> into = {},
                                      std::shared_ptr<Transfer> transfer = {});
    static QCoro::Task<HttpReply> post(QByteArray path, HeaderList headers, QByteArray body);
    // A multipart/form-data body with one part per file, streamed from disk while it is sent (see
    // UploadThread). A file that cannot be opened throws FileError before anything is sent.
    static QCoro::Task<HttpReply> postMultipart(QByteArray path, HeaderList headers, QList<UploadFile> files,
                                                std::shared_ptr<Transfer> transfer = {});

    // How long a request may go with nothing arriving (nor leaving) before it fails as an unreachable
    // backend would: 30 s. Only test code changes it.
    static std::chrono::milliseconds silenceLimit();
    static void setSilenceLimitForTesting(std::chrono::milliseconds limit);

    // For the upload thread, whose manager and requests are set up as the window's. Such a request has no
    // silence limit: an upload's wait for its reply is the user's to end.
    static QNetworkAccessManager *createManager(QObject *parent);
    static QNetworkRequest createRequest(const QUrl &url, const HeaderList &headers);
    // What a transfer follows: the body sent (an upload) or the body that comes back (a download).
    enum class Progress { OfRequest, OfReply };
    // Awaits `reply` to its end on the thread it lives on and gives it whatever its status. Throws
    // SocketFailure when the backend could not be talked to or the body came cut short, TransferCancelled
    // when `transfer` stopped it; `transfer` hears how far the body that `progress` names has come.
    static QCoro::Task<HttpReply> receive(QNetworkReply *reply, std::shared_ptr<BodyPipe> into = {},
                                          std::shared_ptr<Transfer> transfer = {},
                                          Progress progress = Progress::OfReply);

private:
    static QNetworkAccessManager &_manager();
    static QUrl _endpoint(const QByteArray &path);
    // A request of the window's own, with the silence limit.
    static QNetworkRequest _limitedRequest(const QUrl &url, const HeaderList &headers);
    // Throws HttpError for a status outside 200–299.
    static void _requireSuccess(const HttpReply &reply);
};
