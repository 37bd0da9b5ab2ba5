/*
 * Writes the demo sample workbooks: two traffic sheets for the sample months, one address sheet
 * and four node-export sheets, all drawn from demo_data so that they agree with the seeded
 * database. Each writer opens an XlsxWriter, adds one sheet with its header and column widths,
 * appends rows in header order, then closes. writeSampleWorkbooks creates the folder first and
 * returns the paths in the order they were written.
 */
#include "demo/sample_workbooks.h"

#include "demo/demo_data.h"
#include "xlsx/xlsx_writer.h"

namespace devserver {

namespace {

CellValue optional(const std::optional<std::string> &text)
{
    // An absent optional becomes a default CellValue rather than empty text.
    return text ? CellValue(*text) : CellValue();
}

void writeTraffic(const std::filesystem::path &file, TrafficKind kind)
{
    const bool calls = kind == TrafficKind::Call;
    XlsxWriter writer(file);
    // Header and cells are built the same way, with volume placed after nombre only for calls.
    // This keeps each row's cells lined up with its header.
    std::vector<std::string> header{"origine", "destination", "service", "mois", "nombre"};
    if (calls)
        header.emplace_back("volume");
    header.insert(header.end(), {"tarif", "devise"});
    writer.addSheet(calls ? "Trafic voix" : "Trafic SMS", header, {18, 18, 22, 10, 10, 12, 10, 8});
    for (const auto &row : demoTraffic(kind, sampleMonths())) {
        // nombre is written as a double, the numeric cell value used here.
        std::vector<CellValue> cells{row.origine, row.destination, row.service, row.mois,
                                     static_cast<double>(row.nombre)};
        if (calls)
            cells.emplace_back(*row.volume);
        cells.insert(cells.end(), {row.tarif, row.devise});
        writer.addRow(cells);
    }
    writer.close();
}

void writeAddresses(const std::filesystem::path &file)
{
    XlsxWriter writer(file);
    writer.addSheet("Adresses", {"idOp", "nompOpInc", "adresse", "bp", "ville", "nomRue", "pays", "telephone"},
                    {8, 18, 30, 12, 12, 24, 14, 20});
    for (const auto &address : demoAddresses()) {
        writer.addRow({address.idOp, address.nompOpInc, optional(address.adresse), optional(address.bp),
                       optional(address.ville), optional(address.nomRue), optional(address.pays),
                       optional(address.telephone)});
    }
    writer.close();
}

void writeNodeExport(const std::filesystem::path &file, NodeKind kind)
{
    XlsxWriter writer(file);
    writer.addSheet("Export", {"Fichier"}, {32});
    for (const auto &name : demoNodeExport(kind))
        writer.addRow({name});
    writer.close();
}

} // namespace

std::vector<std::filesystem::path> writeSampleWorkbooks(const std::filesystem::path &folder)
{
    // create_directories also succeeds when the folder already exists.
    std::filesystem::create_directories(folder);
    // The first three paths are used by index just below. Node exports are appended after them,
    // one per kind.
    std::vector<std::filesystem::path> files{folder / "trafic_voix.xlsx", folder / "trafic_sms.xlsx",
                                             folder / "adresses_partenaires.xlsx"};
    writeTraffic(files[0], TrafficKind::Call);
    writeTraffic(files[1], TrafficKind::Sms);
    writeAddresses(files[2]);
    for (const auto &[kind, name] :
         {std::pair{NodeKind::Msc, "export_msc.xlsx"}, std::pair{NodeKind::Ccn, "export_ccn.xlsx"},
          std::pair{NodeKind::Ggsn, "export_ggsn.xlsx"}, std::pair{NodeKind::Air, "export_air.xlsx"}}) {
        files.push_back(folder / name);
        writeNodeExport(files.back(), kind);
    }
    return files;
}

} // namespace devserver
