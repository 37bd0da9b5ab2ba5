#pragma once

#include "backend/http_reply.h"
#include "backend/multipart_form.h"
#include "backend/utils.h"

#include <QFuture>
#include <QList>
#include <QUrl>

// Sends a multipart/form-data POST on a thread of its own, with a connection of its own: the files go
// from disk into the socket in large slices on that one thread, at the pace of the network. (Through
// QNetworkAccessManager every 16 KB of an upload is asked for by its network thread and read on the
// calling thread, two thread switches per slice: on two cores that halves the rate of a large upload.)
// One request per connection, "Connection: close"; no redirect followed, no cookie, no proxy but the
// application's, certificates checked as for every other request.
namespace MultipartUpload {

// The reply, whatever its status; or SocketFailure when the backend could not be talked to, FileError
// when a file could not be read (before anything is sent when it cannot be opened).
QFuture<HttpReply> post(const QUrl &url, const HeaderList &headers, const QList<UploadFile> &files);

// Stops every upload under way and waits for their threads; each ends with SocketFailure. Runs when the
// application ends, so that no upload outlives what it uses.
void stopAll();

} // namespace MultipartUpload
