/*
 * Reads interconnect traffic rows from a sheet and groups them into invoice drafts.
 * readTrafficRows checks each cell through SheetTable and normalizes the month with readMonth.
 * buildInvoices then keys rows by the name keys of partner and service plus the month, sums counts
 * and minutes per key, and emits one draft per key in the order its first row appeared. Rate and
 * currency must agree within a key, and the first row that differs throws BadWorkbook naming that
 * row.
 */
#include "billing/traffic_sheet.h"

#include "billing/month.h"
#include "xlsx/bad_workbook.h"
#include "xlsx/sheet_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace devserver {

namespace {

std::string readMonth(const TableRow &row)
{
    const std::string column = "mois";
    const auto &cell = row.cell(column);
    std::optional<std::string> month;
    // Text cells go through parseMonthText, and number cells are read as date serials using the
    // workbook's 1904 flag. Any other kind leaves month empty.
    if (cell.kind == Cell::Kind::Text)
        month = parseMonthText(cell.text);
    else if (cell.kind == Cell::Kind::Number)
        month = monthOfSerial(cell.number, row.date1904());
    // The blank test comes before the format test, so an empty cell reports a missing value rather
    // than a bad month.
    if (cell.isBlank())
        row.fail(column, "Valeur manquante");
    if (!month)
        row.fail(column, "Mois attendu (AAAA-MM)");
    return *month;
}

double roundToCent(double amount)
{
    // Scaling by 100 before std::round keeps whole cents, with halves going away from zero.
    return std::round(amount * 100) / 100;
}

// Sums of fractional minutes pick up binary noise (0.1 + 0.2); six decimals is finer than any meter.
double roundVolume(double minutes)
{
    return std::round(minutes * 1e6) / 1e6;
}

} // namespace

std::vector<TrafficRow> readTrafficRows(const Sheet &sheet, TrafficKind kind)
{
    const bool calls = kind == TrafficKind::Call;
    // The volume flag is true only for calls, and the SMS path below never reads that column.
    const SheetTable table(
        sheet,
        {{"origine"}, {"destination"}, {"service"}, {"mois"}, {"nombre"}, {"volume", calls}, {"tarif"}, {"devise"}});
    std::vector<TrafficRow> rows;
    for (const auto &row : table.rows()) {
        TrafficRow traffic;
        // The sheet row number travels with each row so that buildInvoices can name it in its
        // errors.
        traffic.sheetRow = row.number();
        traffic.origine = row.text("origine");
        traffic.destination = row.text("destination");
        traffic.service = row.text("service");
        traffic.mois = readMonth(row);
        traffic.nombre = row.count("nombre");
        if (calls)
            traffic.volume = row.amount("volume");
        traffic.tarif = row.amount("tarif");
        traffic.devise = row.text("devise");
        rows.push_back(std::move(traffic));
    }
    return rows;
}

std::vector<InvoiceDraft> buildInvoices(TrafficKind kind, const std::vector<TrafficRow> &rows)
{
    using Key = std::tuple<std::string, std::string, std::string>; // partner, service, month
    std::map<Key, InvoiceDraft> invoices;
    std::map<Key, std::vector<std::string>> destinations;
    std::vector<Key> order;

    for (const auto &row : rows) {
        // Partner and service are compared through nameKey, so "Savane Mobile" and " savane
        // mobile" fall into one invoice. The month is already normalized text.
        const Key key{nameKey(row.origine), nameKey(row.service), row.mois};
        auto [entry, created] = invoices.try_emplace(key);
        auto &invoice = entry->second;
        // The first row of a key fixes the spelling shown for partner and service, and also the
        // rate and the currency. Calls start volume at zero so that later rows can add to it.
        if (created) {
            order.push_back(key);
            invoice.kind = kind;
            invoice.origine = row.origine;
            invoice.service = row.service;
            invoice.mois = row.mois;
            invoice.tarif = row.tarif;
            invoice.devise = row.devise;
            if (kind == TrafficKind::Call)
                invoice.volume = 0.0;
        } else if (row.tarif != invoice.tarif) {
            throw BadWorkbook(row.sheetRow, "tarif",
                              "Tarif différent des lignes précédentes du même partenaire, service et mois (ligne "
                                  + std::to_string(row.sheetRow) + ")");
        } else if (nameKey(row.devise) != nameKey(invoice.devise)) {
            throw BadWorkbook(row.sheetRow, "devise",
                              "Devise différente des lignes précédentes du même partenaire, service et mois (ligne "
                                  + std::to_string(row.sheetRow) + ")");
        }
        invoice.nombre += row.nombre;
        // Only call rows carry a volume, and call invoices got volume 0.0 at creation, so the
        // added-to value exists.
        if (row.volume)
            *invoice.volume += *row.volume;
        auto &names = destinations[key];
        // Destinations are kept once each, in first-seen order, and are compared exactly rather
        // than through nameKey.
        if (std::find(names.begin(), names.end(), row.destination) == names.end())
            names.push_back(row.destination);
    }

    std::vector<InvoiceDraft> result;
    result.reserve(order.size());
    // Walking order rather than the map keeps the sheet's order instead of the sorted key order.
    for (const auto &key : order) {
        auto invoice = invoices.at(key);
        if (invoice.volume)
            invoice.volume = roundVolume(*invoice.volume);
        for (const auto &name : destinations.at(key))
            invoice.destination += (invoice.destination.empty() ? "" : ", ") + name;
        // Volume is rounded before the amount is computed. A call invoice of 1234.5 minutes at
        // 0.055 gives 67.8975, stored as 67.9. SMS invoices multiply by nombre instead.
        invoice.montant = roundToCent(
            invoice.tarif * (kind == TrafficKind::Call ? *invoice.volume : static_cast<double>(invoice.nombre)));
        result.push_back(std::move(invoice));
    }
    return result;
}

} // namespace devserver
