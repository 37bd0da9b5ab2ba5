#pragma once

#include "http/route_context.h"
#include "http/server_config.h"
#include "xlsx/xlsx_reader.h"

#include <functional>
#include <httplib.h>
#include <string>
#include <vector>

namespace devserver {

// The parts of a multipart upload, in the order sent.
using UploadedParts = std::vector<httplib::MultipartFormData>;
using UploadHandler =
    std::function<void(const httplib::Request &, httplib::Response &, const Session &, const UploadedParts &)>;

// A multipart upload route for a signed-in user (401 "unauthorized" otherwise, after the body is read
// and dropped). The body is parsed here rather than by the HTTP library, which refuses a multipart body
// without any part: that is what an empty list of files is sent as, and it means no files. A body that
// is not multipart carries no files either; a malformed one gives 400 "bad_request", one over the size
// limit 413 "too_large".
httplib::Server::HandlerWithContentReader withUpload(const RouteContext &context, UploadHandler handler);

// The one part of that name; 400 "bad_request" naming the part when there is none or more than one.
const httplib::MultipartFormData &singleFilePart(const UploadedParts &parts, const std::string &name);
// Every part of that name, in the order sent (possibly none).
std::vector<const httplib::MultipartFormData *> fileParts(const UploadedParts &parts, const std::string &name);

// Inside a catch block: a BadWorkbook becomes 400 "bad_workbook" whose data also names the uploaded
// file; any other exception goes on unchanged.
[[noreturn]] void rethrowWithFileName(const std::string &fileName);

// Reads the first sheet of an uploaded workbook and hands it to `read`; a BadWorkbook from either step
// names the file.
template<class Read>
auto readUploadedWorkbook(const httplib::MultipartFormData &part, const ServerConfig &config, Read read)
{
    try {
        return read(readFirstSheet(part.content, config.maxUnpackedBytes()));
    } catch (...) {
        rethrowWithFileName(part.filename);
    }
}

} // namespace devserver
