#pragma once

#include "backend/http_reply.h"
#include "backend/multipart_form.h"
#include "backend/utils.h"

#include <QFuture>
#include <QList>
#include <QUrl>
#include <memory>

class Transfer;

// Uploads go through a QNetworkAccessManager of their own that lives on a thread of its own: the network
// layer asks the manager's thread for the body a slice at a time, so through the window's manager every
// slice of a 1 GiB workbook would pass through the window's thread. The manager, the form and its files
// are made and used on the upload thread; the window's thread hears of the outcome and the progress only.
// The manager is set up as the window's (no cookies, no redirects, the system's proxies and certificate
// authorities), so that an upload takes the same route as every other request.
class UploadThread
{
public:
    // POSTs `files` as a multipart/form-data form. The reply, whatever its status; or SocketFailure (the
    // backend could not be talked to, or the connection dropped: the upload is not sent again), FileError
    // (a file could not be opened, before anything is sent, or could not be read whole), TransferCancelled.
    static QFuture<HttpReply> post(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files,
                                   std::shared_ptr<Transfer> transfer);

    // Stops every upload under way (each ends with SocketFailure) and the thread. Runs when the
    // application ends, so that no upload outlives what it uses.
    static void stopAll();
};
