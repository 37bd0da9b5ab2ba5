// The invoice list as Api::getFactures decodes it: reply text → JSON → list of InvoiceModel, then the
// text forms the screens and the PDF show.
#include "backend/invoice_model.h"
#include "backend/number_text.h"
#include "backend/reply_text.h"
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>

namespace {

void showFigures(const InvoiceModel &invoice)
{
    for (const std::optional<double> &figure : {invoice.montant, invoice.tarif, invoice.volume}) {
        if (figure)
            FUZZ_CHECK(!formatNumber(*figure).isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    expectDecodeErrorsOnly([&] {
        const QString text = decodeReplyText(body, QByteArrayLiteral("application/json; charset=utf-8"));
        const QList<InvoiceModel> invoices = InvoiceModel::listFromJson(JsonReader::parse(text));
        for (const InvoiceModel &invoice : invoices) {
            FUZZ_CHECK(!invoice.numero.isNull());
            showFigures(invoice);
        }
    });
    return 0;
}
