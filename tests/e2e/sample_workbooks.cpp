/*
 * Works out, apart from the backend, what the sample workbooks should produce. Every function
 * reads the first sheet of a workbook through the xlsx reader. expectedInvoices and addressLineOf
 * look up cells by column header through SheetTable, while missingFiles builds on sheetTexts,
 * which flattens every cell into text. The end-to-end test compares these results with the screens
 * and with the saved files.
 */
#include "sample_workbooks.h"

#include "xlsx/sheet_table.h"
#include "xlsx/xlsx_reader.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <set>
#include <stdexcept>

namespace {

// Size cap passed to readFirstSheet for each part of the workbook.
constexpr std::size_t maxPartSize = 64 * 1024 * 1024;

devserver::Sheet readSheet(const QString &workbook)
{
    QFile file(workbook);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + workbook.toStdString());
    const QByteArray bytes = file.readAll();
    // Throws on an unreadable file instead of returning an empty sheet, so a missing sample stops
    // the scenario at once.
    return devserver::readFirstSheet(std::string_view(bytes.constData(), bytes.size()), maxPartSize);
}

QString text(const devserver::TableRow &row, const char *column)
{
    return QString::fromStdString(row.text(column));
}

double toCent(double value)
{
    // Rounds to two decimals. For example, 0.126 becomes 12.6, rounds to 13, then gives 0.13.
    return std::round(value * 100) / 100;
}

} // namespace

QList<ExpectedInvoice> expectedInvoices(const QString &workbook, const QString &type)
{
    const bool calls = type == QLatin1String("call");
    const devserver::Sheet sheet = readSheet(workbook);
    std::vector<devserver::ColumnSpec> columns{{"origine"}, {"destination"}, {"service"}, {"mois"},
                                               {"nombre"},  {"tarif"},       {"devise"}};
    if (calls)
        columns.push_back({"volume"});
    const devserver::SheetTable table(sheet, columns); // its rows refer to it
    QList<ExpectedInvoice> invoices;
    for (const devserver::TableRow &row : table.rows()) {
        const QString origine = text(row, "origine");
        const QString service = text(row, "service");
        const QString mois = text(row, "mois");
        // Rows are grouped by origine, service and mois. The first row of a group fixes devise and
        // tarif; tarif values on later rows of the group are not read.
        auto invoice = std::find_if(invoices.begin(), invoices.end(), [&](const ExpectedInvoice &known) {
            return known.origine == origine && known.service == service && known.mois == mois;
        });
        if (invoice == invoices.end()) {
            // Fields in ExpectedInvoice order: no destinations yet, count, volume and montant at
            // 0, and tarif taken from this row.
            invoices.append({type, origine, service, mois, text(row, "devise"), {}, 0, 0, row.amount("tarif"), 0});
            invoice = invoices.end() - 1;
        }
        const QString destination = text(row, "destination");
        // Destinations are kept distinct, in the order in which they first appear.
        if (!invoice->destinations.contains(destination))
            invoice->destinations.append(destination);
        invoice->count += row.count("nombre");
        if (calls)
            invoice->volume += row.amount("volume");
    }
    for (ExpectedInvoice &invoice : invoices)
        invoice.montant = toCent(invoice.tarif * (calls ? invoice.volume : static_cast<double>(invoice.count)));
    return invoices;
}

QString addressLineOf(const QString &workbook, const QString &partner)
{
    const devserver::Sheet sheet = readSheet(workbook);
    // The adresse column is optional. A partner with no address, and a partner not found, both
    // give an empty string. The first matching row wins.
    const devserver::SheetTable table(sheet, {{"nompOpInc"}, {"adresse", false}});
    for (const devserver::TableRow &row : table.rows())
        if (text(row, "nompOpInc") == partner)
            return QString::fromStdString(row.optionalText("adresse").value_or(std::string()));
    return {};
}

QStringList missingFiles(const QString &nodeExport)
{
    // <TYPE><NN>_<YYYYMMDD>_<SSSSSS>.dat
    static const QRegularExpression name(QStringLiteral("^([A-Z]+\\d{2})_(\\d{8})_(\\d{6})\\.dat$"));
    QMap<QString, std::set<int>> sequences; // "MSC01_20240501" → the numbers seen
    // Only the first non-blank cell of each row is matched, since sheetTexts drops blank cells.
    // Rows whose text does not fit the pattern are skipped.
    for (const QStringList &row : sheetTexts(nodeExport)) {
        const QRegularExpressionMatch match = name.match(row.value(0));
        if (match.hasMatch())
            sequences[match.captured(1) + u'_' + match.captured(2)].insert(match.captured(3).toInt());
    }
    QStringList missing;
    for (auto day = sequences.cbegin(); day != sequences.cend(); ++day) {
        // For example, numbers 1, 2 and 5 under "MSC01_20240501" give MSC01_20240501_000003.dat
        // and MSC01_20240501_000004.dat. Numbers below the first or above the last are never
        // reported.
        for (int sequence = *day->begin(); sequence <= *day->rbegin(); ++sequence)
            if (!day->contains(sequence))
                missing.append(QStringLiteral("%1_%2.dat").arg(day.key()).arg(sequence, 6, 10, QLatin1Char('0')));
    }
    return missing;
}

QList<QStringList> sheetTexts(const QString &workbook)
{
    QList<QStringList> rows;
    for (const devserver::SheetRow &row : readSheet(workbook).rows) {
        QStringList texts;
        for (const devserver::Cell &cell : row.cells) {
            // Cells that hold neither text nor a number are left out.
            if (cell.kind == devserver::Cell::Kind::Text)
                texts.append(QString::fromStdString(cell.text));
            else if (cell.kind == devserver::Cell::Kind::Number)
                texts.append(QString::fromStdString(devserver::numberText(cell.number)));
        }
        // Rows with nothing left are dropped, so list positions need not match sheet row numbers.
        if (!texts.isEmpty())
            rows.append(texts);
    }
    return rows;
}
