/*
 * Writes the invoices into one worksheet on the thread pool, in the order the list shows them, and
 * names the file after today's date.
 */
#include "screens/invoice_list_export.h"

#include "documents/xlsx_sheet_writer.h"
#include "platform/clock.h"
#include "platform/off_thread.h"
#include "screens/invoice_columns.h"
#include "screens/invoice_list_summary.h"

#include <QtConcurrent>

namespace {

QByteArray workbookBytes(const QList<InvoiceModel> &invoices, const QList<int> &order)
{
    const QStringList titles = InvoiceColumns::exportTitles();
    XlsxSheetWriter writer(QStringLiteral("Factures"), titles);
    // One cell list serves every row; each column is overwritten for each invoice, so no value
    // carries over.
    QList<XlsxCell> cells(titles.size());
    for (const int row : order) {
        const InvoiceModel &invoice = invoices.at(row);
        for (int column = 0; column < titles.size(); ++column)
            cells[column] = InvoiceColumns::value(invoice, column);
        writer.addRow(cells);
    }
    return writer.finish();
}

} // namespace

QCoro::Task<QByteArray> invoiceListWorkbook(QList<InvoiceModel> invoices, QList<int> order)
{
    // Both lists go to the pool by value, so the worker reads its own copies.
    const QFuture<QByteArray> building = QtConcurrent::run(workbookBytes, invoices, order);
    co_return co_await OffThread::result(building);
}

QString invoiceListWorkbookName(std::optional<qsizetype> filtered)
{
    QString name = QStringLiteral("factures_") + Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // A filter that kept no row still shows in the name: 0 gives " (0 facture filtrée)".
    if (filtered)
        name += QStringLiteral(" (%1)").arg(filteredInvoicesText(*filtered));
    return name + QStringLiteral(".xlsx");
}
