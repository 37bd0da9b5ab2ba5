#include "http/uploads.h"

#include "http/api_error.h"
#include "xlsx/bad_workbook.h"

namespace devserver {

const httplib::MultipartFormData &singleFilePart(const httplib::Request &request, const std::string &name)
{
    const auto parts = fileParts(request, name);
    if (parts.size() != 1)
        throw ApiError(400, "bad_request", {{"part", name}, {"message", "Un seul fichier « " + name + " » attendu"}});
    return *parts.front();
}

std::vector<const httplib::MultipartFormData *> fileParts(const httplib::Request &request, const std::string &name)
{
    std::vector<const httplib::MultipartFormData *> parts;
    const auto [first, last] = request.files.equal_range(name);
    for (auto it = first; it != last; ++it)
        parts.push_back(&it->second);
    return parts;
}

void rethrowWithFileName(const std::string &fileName)
{
    try {
        throw;
    } catch (const BadWorkbook &error) {
        throw ApiError(400, "bad_workbook",
                       {{"row", error.row()}, {"column", error.column()}, {"file", fileName}, {"message", error.what()}});
    }
}

} // namespace devserver
