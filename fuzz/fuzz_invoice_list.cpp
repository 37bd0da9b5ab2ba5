// The invoice list as Api::getFactures decodes it: reply body and Content-Type → reply text in UTF-8 →
// list of InvoiceModel, then the text forms the screens and the PDF show. Read as it arrives, piece by
// piece, the reply gives the same list, or fails the same way, as the whole reply decoded at once.
#include "backend/backend_client.h"
#include "backend/body_pipe.h"
#include "backend/invoice_model.h"
#include "backend/number_text.h"
#include "backend/reply_text_stream.h"
#include "fuzz_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>

namespace {

void showFigures(const InvoiceModel &invoice)
{
    for (const std::optional<double> &figure : {invoice.montant, invoice.tarif, invoice.volume}) {
        if (figure)
            FUZZ_CHECK(!formatNumber(*figure).isEmpty());
    }
}

// What a decode gives: the list, or which kind of error it threw.
struct Decoded
{
    QList<InvoiceModel> invoices;
    const char *error = nullptr;
};

template<class F>
Decoded decodedBy(F &&decode)
{
    Decoded decoded;
    try {
        decoded.invoices = decode();
    } catch (const JsonParseError &) {
        decoded.error = "parse";
    } catch (const JsonTypeError &) {
        decoded.error = "type";
    } catch (const JsonFormatError &) {
        decoded.error = "format";
    }
    return decoded;
}

// The body piped in pieces of `pieceSize` bytes, decoded as they come.
QList<InvoiceModel> decodeArriving(const HttpReply &reply, qsizetype pieceSize)
{
    BodyPipe body;
    body.begin(reply.contentType);
    for (qsizetype from = 0; from < reply.body.size(); from += pieceSize)
        body.write(reply.body.mid(from, pieceSize));
    body.close();
    ReplyTextStream text(body);
    std::istream utf8(&text);
    return InvoiceModel::listFromJson(utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks how the reply declares its charset: the body is shared or decoded by it. The
    // second picks the size of the pieces the body arrives in.
    static const std::array<QByteArray, 3> contentTypes = {QByteArrayLiteral("application/json; charset=utf-8"),
                                                           QByteArrayLiteral("application/json"),
                                                           QByteArrayLiteral("text/plain; charset=us-ascii")};
    HttpReply reply;
    reply.status = 200;
    reply.contentType = contentTypes[data[0] % contentTypes.size()];
    const qsizetype pieceSize = 1 + data[1] % 64;
    reply.body = QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const Decoded whole = decodedBy([&] { return InvoiceModel::listFromJson(reply.textUtf8()); });
    const Decoded arriving = decodedBy([&] { return decodeArriving(reply, pieceSize); });
    FUZZ_CHECK((whole.error == nullptr) == (arriving.error == nullptr));
    FUZZ_CHECK(!whole.error || std::string_view(whole.error) == arriving.error);
    FUZZ_CHECK(whole.invoices == arriving.invoices);
    for (const InvoiceModel &invoice : whole.invoices) {
        FUZZ_CHECK(!invoice.numero.isNull());
        showFigures(invoice);
    }
    return 0;
}
