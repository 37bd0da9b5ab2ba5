#pragma once

#include "http/server_config.h"
#include "xlsx/xlsx_reader.h"

#include <httplib.h>

#include <string>
#include <vector>

namespace devserver {

// The one multipart file part of that name; 400 "bad_request" naming the part when there is none or
// more than one.
const httplib::MultipartFormData &singleFilePart(const httplib::Request &request, const std::string &name);
// Every file part of that name, in the order sent (possibly none).
std::vector<const httplib::MultipartFormData *> fileParts(const httplib::Request &request, const std::string &name);

// Inside a catch block: a BadWorkbook becomes 400 "bad_workbook" whose data also names the uploaded
// file; any other exception goes on unchanged.
[[noreturn]] void rethrowWithFileName(const std::string &fileName);

// Reads the first sheet of an uploaded workbook and hands it to `read`; a BadWorkbook from either step
// names the file.
template <class Read>
auto readUploadedWorkbook(const httplib::MultipartFormData &part, const ServerConfig &config, Read read)
{
    try {
        return read(readFirstSheet(part.content, config.maxUnpackedBytes()));
    } catch (...) {
        rethrowWithFileName(part.filename);
    }
}

} // namespace devserver
