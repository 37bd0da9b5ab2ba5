/*
 * Serves the invoice endpoints: a list with optional date and type filters, one invoice by its
 * public id, and registering call or SMS traffic from an uploaded workbook. Each route is wrapped
 * by withSession or withUpload, so a missing session or a thrown ApiError or BadWorkbook becomes a
 * JSON error reply. Reads go through database.read and the registration's upserts through one
 * database.write, each with an InvoiceStore built on the connection it is handed.
 */
#include "billing/month.h"
#include "billing/traffic_sheet.h"
#include "http/api_error.h"
#include "http/json_records.h"
#include "http/route_guard.h"
#include "http/uploads.h"
#include "storage/invoice_store.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace devserver {

namespace {

// A query value the client leaves unset: absent, empty, or the word "null".
std::optional<std::string> queryValue(const httplib::Request &request, const std::string &name)
{
    // An absent parameter comes back as an empty string and lands in the unset case; only spaces
    // are trimmed, so "  null " counts as unset while a tab stays part of the value.
    auto value = request.get_param_value(name);
    const auto first = value.find_first_not_of(' ');
    value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(' ') - first + 1);
    if (value.empty() || value == "null")
        return std::nullopt;
    return value;
}

// The type filter is typed by hand in the list screen: compared without case, and "voix" (the word of the
// registration screen) means calls. An unknown word matches no invoice.
struct TypeFilter
{
    // Set when a word was given but names no kind; the list then stays empty without any database
    // query.
    bool matchesNothing = false;
    // Unset while matchesNothing is false means no type filter at all.
    std::optional<TrafficKind> kind;
};

TypeFilter typeFilter(const std::optional<std::string> &word)
{
    if (!word)
        return {};
    std::string lower = *word;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Lowering comes first, so "Voix" and "VOIX" also mean calls.
    if (lower == "voix")
        lower = "call";
    const auto kind = kindFromWord(lower);
    return kind ? TypeFilter{false, kind} : TypeFilter{true, std::nullopt};
}

void listInvoices(const RouteContext &context, const httplib::Request &request, httplib::Response &response)
{
    InvoiceFilter filter;
    // The date is optional; when given, firstMonthFrom must yield a month or the request fails
    // with 400 "bad_date".
    if (const auto date = queryValue(request, "date")) {
        filter.fromMonth = firstMonthFrom(*date);
        if (!filter.fromMonth)
            throw ApiError(400, "bad_date", {{"message", "Date attendue au format JJ/MM/AAAA"}});
    }
    const auto type = typeFilter(queryValue(request, "type"));
    filter.kind = type.kind;

    Json list = Json::array();
    // An unknown type word answers 200 with an empty array rather than an error.
    if (!type.matchesNothing) {
        const auto invoices =
            context.database.read([&](const Connection &connection) { return InvoiceStore(connection).list(filter); });
        for (const auto &invoice : invoices)
            list.push_back(invoiceJson(invoice));
    }
    sendJson(response, 200, list);
}

void getInvoice(const RouteContext &context, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    const auto invoice =
        context.database.read([&](const Connection &connection) { return InvoiceStore(connection).byPublicId(id); });
    if (!invoice)
        throw ApiError(404, "not_found");
    sendJson(response, 200, invoiceJson(*invoice));
}

void registerTraffic(const RouteContext &context, const httplib::Request &request, httplib::Response &response,
                     const UploadedParts &parts)
{
    // The dereference relies on the route pattern admitting only "call" and "sms".
    const auto kind = *kindFromWord(request.matches[1].str());
    const auto &part = singleFilePart(parts, "file");
    const auto rows =
        readUploadedWorkbook(part, context.config, [kind](const Sheet &sheet) { return readTrafficRows(sheet, kind); });
    std::vector<InvoiceDraft> invoices;
    // Building from the rows can also throw BadWorkbook; rethrowWithFileName adds the uploaded
    // file's name, and other exceptions go on unchanged.
    try {
        invoices = buildInvoices(kind, rows);
    } catch (...) {
        rethrowWithFileName(part.filename);
    }

    // Every draft is built before this write, so a workbook that fails to build writes nothing.
    context.database.write([&](const Connection &connection) {
        const InvoiceStore store(connection);
        for (const auto &invoice : invoices)
            store.upsert(invoice);
    });

    // The set keeps each month once, in sorted order: three invoices over two months report two
    // months, while "rows" counts the sheet rows read.
    std::set<std::string> months;
    for (const auto &invoice : invoices)
        months.insert(invoice.mois);
    sendJson(response, 200,
             {{"type", kindWord(kind)}, {"rows", rows.size()}, {"invoices", invoices.size()}, {"months", months}});
}

} // namespace

void registerInvoiceRoutes(httplib::Server &server, const RouteContext &context)
{
    server.Get("/api/v1/factures",
               withSession(context, [&context](const httplib::Request &request, httplib::Response &response,
                                               const Session &) { listInvoices(context, request, response); }));
    server.Get(R"(/api/v1/facture/([^/]+))",
               withSession(context, [&context](const httplib::Request &request, httplib::Response &response,
                                               const Session &) { getInvoice(context, request, response); }));
    server.Post(R"(/api/v1/factures/(call|sms))",
                withUpload(context, [&context](const httplib::Request &request, httplib::Response &response,
                                               const Session &, const UploadedParts &parts) {
                    registerTraffic(context, request, response, parts);
                }));
}

} // namespace devserver
