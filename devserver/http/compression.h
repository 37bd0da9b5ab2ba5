#pragma once

#include <httplib.h>

namespace devserver {

// Compresses a JSON reply with gzip when the client accepts it, as the operator's backend (behind its web
// server) does: a list of invoices shrinks several times. Small replies are left as they are: they fit in
// a packet either way. Run on every reply once its route has written it.
void compressJsonReply(const httplib::Request &request, httplib::Response &response);

} // namespace devserver
