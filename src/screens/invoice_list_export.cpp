#include "screens/invoice_list_export.h"

#include "documents/xlsx_sheet_writer.h"
#include "platform/clock.h"
#include "screens/invoice_columns.h"

#include <QCoroTimer>
#include <chrono>

namespace {

constexpr int rowsPerSlice = 5000;

} // namespace

QCoro::Task<QByteArray> invoiceListWorkbook(QList<InvoiceModel> invoices, QList<int> order)
{
    const QStringList titles = InvoiceColumns::exportTitles();
    XlsxSheetWriter writer(QStringLiteral("Factures"), titles);
    QList<XlsxCell> cells(titles.size());
    for (qsizetype shown = 0; shown < order.size(); ++shown) {
        const InvoiceModel &invoice = invoices.at(order.at(shown));
        for (int column = 0; column < titles.size(); ++column)
            cells[column] = InvoiceColumns::value(invoice, column);
        writer.addRow(cells);
        if ((shown + 1) % rowsPerSlice == 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return writer.finish();
}

QString invoiceListWorkbookName()
{
    return QStringLiteral("factures_%1.xlsx").arg(Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")));
}
