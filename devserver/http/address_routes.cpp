/*
 * Registers two address endpoints. The upload reads a partner-address workbook and upserts every
 * row inside one database write. The check reports the public id of the first stored address. The
 * upload goes through withUpload and the check through withSession, and both handlers receive a
 * Session from their guard.
 */
#include "billing/address_sheet.h"
#include "http/api_error.h"
#include "http/route_guard.h"
#include "http/uploads.h"
#include "storage/address_store.h"

namespace devserver {

namespace {

void uploadAddresses(const RouteContext &context, httplib::Response &response, const UploadedParts &parts)
{
    // The whole workbook is parsed before the database is touched, so a faulty cell throws and
    // rejects the upload with nothing stored.
    const auto &part = singleFilePart(parts, "file");
    const auto addresses =
        readUploadedWorkbook(part, context.config, [](const Sheet &sheet) { return readAddresses(sheet); });
    context.database.write([&](const Connection &connection) {
        const AddressStore store(connection);
        for (const auto &address : addresses)
            store.upsert(address);
    });
    // The reply counts the rows read, not how many of them were new.
    sendJson(response, 200, {{"addresses", addresses.size()}});
}

void checkAddresses(const RouteContext &context, httplib::Response &response)
{
    const auto id =
        context.database.read([](const Connection &connection) { return AddressStore(connection).firstPublicId(); });
    // With no stored address the reply is an empty object rather than an error.
    sendJson(response, 200, id ? Json{{"_id", *id}} : Json::object());
}

} // namespace

void registerAddressRoutes(httplib::Server &server, const RouteContext &context)
{
    server.Post(
        "/api/v1/upload/address",
        withUpload(context, [&context](const httplib::Request &, httplib::Response &response, const Session &,
                                       const UploadedParts &parts) { uploadAddresses(context, response, parts); }));
    server.Get("/api/v1/invoice/check",
               withSession(context, [&context](const httplib::Request &, httplib::Response &response, const Session &) {
                   checkAddresses(context, response);
               }));
}

} // namespace devserver
