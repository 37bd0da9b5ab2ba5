/*
 * Answers an upload of CDR export workbooks with a workbook listing the files missing from their
 * numbering. Each "files" part is read through readUploadedWorkbook and all their names feed one
 * MissingFileCheck, so gaps are found across the whole upload rather than file by file.
 */
#include "http/api_error.h"
#include "http/route_guard.h"
#include "http/uploads.h"
#include "nodes/missing_file_check.h"
#include "nodes/node_export_sheet.h"

namespace devserver {

namespace {

// One sheet holds at most 1 048 576 rows, the header included.
constexpr std::uint64_t maxReportRows = 1048575;

void checkMissingFiles(const RouteContext &context, const httplib::Request &request, httplib::Response &response,
                       const UploadedParts &parts)
{
    // The dereference relies on the route pattern admitting only the four node words.
    const auto kind = *nodeKindFromWord(request.matches[1].str());
    MissingFileCheck check;
    for (const auto *part : fileParts(parts, "files")) {
        const auto files = readUploadedWorkbook(*part, context.config,
                                                [kind](const Sheet &sheet) { return readCdrFileNames(sheet, kind); });
        for (const auto &file : files)
            check.add(file);
    }
    const auto gaps = check.gaps();
    const auto missing = missingFileCount(gaps);
    // The count is checked before the report is built, so an oversized result fails with 400
    // carrying the count and the limit instead of a sheet that could not hold it.
    if (missing > maxReportRows)
        throw ApiError(400, "too_many_missing",
                       {{"count", missing},
                        {"limit", maxReportRows},
                        {"message", "Trop de fichiers manquants pour une seule feuille de calcul"}});

    response.status = 200;
    // An attachment disposition makes a browser save the reply as missing_file.xlsx instead of
    // showing it.
    response.set_header("Content-Disposition", R"(attachment; filename="missing_file.xlsx")");
    response.set_content(missingFileReport(gaps), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

} // namespace

void registerNodeRoutes(httplib::Server &server, const RouteContext &context)
{
    server.Post(R"(/api/v1/(msc|ccn|ggsn|air))",
                withUpload(context, [&context](const httplib::Request &request, httplib::Response &response,
                                               const Session &, const UploadedParts &parts) {
                    checkMissingFiles(context, request, response, parts);
                }));
}

} // namespace devserver
