// The invoice list as Api::getFactures decodes it: reply body and Content-Type → reply text in UTF-8 →
// list of InvoiceModel, then the text forms the screens and the PDF show.
#include "backend/backend_client.h"
#include "backend/invoice_model.h"
#include "backend/number_text.h"
#include "fuzz_checks.h"

#include <array>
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
    if (size == 0)
        return 0;
    // The first byte picks how the reply declares its charset: the body is shared or decoded by it.
    static const std::array<QByteArray, 3> contentTypes = {QByteArrayLiteral("application/json; charset=utf-8"),
                                                           QByteArrayLiteral("application/json"),
                                                           QByteArrayLiteral("text/plain; charset=us-ascii")};
    HttpReply reply;
    reply.status = 200;
    reply.contentType = contentTypes[data[0] % contentTypes.size()];
    reply.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    expectDecodeErrorsOnly([&] {
        for (const InvoiceModel &invoice : InvoiceModel::listFromJson(reply.textUtf8())) {
            FUZZ_CHECK(!invoice.numero.isNull());
            showFigures(invoice);
        }
    });
    return 0;
}
