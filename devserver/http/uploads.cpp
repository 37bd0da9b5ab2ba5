/*
 * Reads multipart upload bodies through the library's content reader and hands the parts to the
 * route once a session is known. withUpload looks up the session, drains the whole body with
 * readParts (keeping parts only for a known session), then refuses with 401 or calls the handler,
 * all inside runGuarded. singleFilePart and fileParts pick parts by name.
 */
#include "http/uploads.h"

#include "http/api_error.h"
#include "http/route_guard.h"
#include "xlsx/bad_workbook.h"

#include <charconv>

namespace devserver {

namespace {

std::string boundaryOf(const httplib::Request &request)
{
    const auto type = request.get_header_value("Content-Type");
    const auto position = type.find("boundary=");
    if (position == std::string::npos)
        return {};
    // 9 is the length of "boundary="; whatever follows a ';' is cut off, and quotes are removed
    // only when both ends have one.
    auto boundary = type.substr(position + 9);
    boundary = boundary.substr(0, boundary.find(';'));
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    return boundary;
}

// A body no longer than its closing delimiter ("--" boundary "--" CRLF): a multipart without any part.
bool isEmptyMultipart(const httplib::Request &request)
{
    const auto lengthText = request.get_header_value("Content-Length");
    std::size_t length = 0;
    // A missing or non-numeric Content-Length is not taken as empty; with boundary "abc", a length
    // up to 11 counts as empty.
    if (std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length).ec != std::errc())
        return false;
    return length <= boundaryOf(request).size() + 8;
}

// Reads the whole body: the parts when `keep`, otherwise nothing (the body is still consumed, so the
// connection stays usable).
UploadedParts readParts(const httplib::Request &request, httplib::Response &response,
                        const httplib::ContentReader &reader, bool keep)
{
    UploadedParts parts;
    bool complete = false;
    if (request.is_multipart_form_data()) {
        complete = reader(
            [&](const httplib::MultipartFormData &header) {
                if (keep)
                    parts.push_back(header);
                return true;
            },
            [&](const char *data, std::size_t size) {
                // Data goes to the most recent part header; bytes seen before any header are
                // dropped.
                if (keep && !parts.empty())
                    parts.back().content.append(data, size);
                return true;
            });
    } else {
        // A body that is not multipart is drained and yields no parts.
        complete = reader([](const char *, std::size_t) { return true; });
    }
    if (complete)
        return parts;
    // A 413 already on the response is reported as too large ahead of any other reading failure.
    if (response.status == 413)
        throw ApiError(413, "too_large");
    // An unfinished multipart body short enough to be empty yields no parts, so the route sees an
    // empty file list.
    if (request.is_multipart_form_data() && isEmptyMultipart(request))
        return {};
    throw ApiError(400, "bad_request", {{"message", "Corps multipart illisible"}});
}

} // namespace

httplib::Server::HandlerWithContentReader withUpload(const RouteContext &context, UploadHandler handler)
{
    return [&context, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response,
                                                    const httplib::ContentReader &reader) {
        runGuarded(request, response, [&] {
            // The session is looked up first, but the 401 is thrown only after the whole body is
            // consumed.
            const auto session = findSession(context, request);
            const auto parts = readParts(request, response, reader, session.has_value());
            if (!session)
                throw ApiError(401, "unauthorized");
            handler(request, response, *session, parts);
        });
    };
}

const httplib::MultipartFormData &singleFilePart(const UploadedParts &parts, const std::string &name)
{
    const auto found = fileParts(parts, name);
    if (found.size() != 1)
        throw ApiError(400, "bad_request", {{"part", name}, {"message", "Un seul fichier « " + name + " » attendu"}});
    return *found.front();
}

std::vector<const httplib::MultipartFormData *> fileParts(const UploadedParts &parts, const std::string &name)
{
    // The pointers point into `parts`, so they stay valid only while it lives.
    std::vector<const httplib::MultipartFormData *> found;
    for (const auto &part : parts) {
        if (part.name == name)
            found.push_back(&part);
    }
    return found;
}

void rethrowWithFileName(const std::string &fileName)
{
    try {
        // Only BadWorkbook is converted; any other exception leaves through this rethrow
        // unchanged, and outside a catch block the bare throw ends the program.
        throw;
    } catch (const BadWorkbook &error) {
        throw ApiError(
            400, "bad_workbook",
            {{"row", error.row()}, {"column", error.column()}, {"file", fileName}, {"message", error.what()}});
    }
}

} // namespace devserver
