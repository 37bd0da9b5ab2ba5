/*
 * Builds synthetic invoices and the JSON list reply the benchmarks decode and serve. benchInvoice
 * derives every field from the index alone, so the same index always gives the same invoice;
 * invoiceListReply turns benchInvoice(0) to benchInvoice(count - 1) into JSON objects through
 * invoiceJson and addressJson and dumps the array compactly into a QByteArray. Absent optional
 * values become JSON null rather than missing members.
 */
#include "invoice_fixture.h"

#include "backend/json.h"

namespace {

Json text(const std::optional<QString> &value)
{
    // An unset optional becomes null, so the member is still written.
    return value ? Json(value->toStdString()) : Json(nullptr);
}

template<typename T>
Json number(const std::optional<T> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json addressJson(const InvoiceAddressModel &address)
{
    return Json{{"_id", address.id.toStdString()},      {"id", address.numero},
                {"idOp", address.idOp.toStdString()},   {"nompOpInc", address.nompOpInc.toStdString()},
                {"adresse", text(address.adresse)},     {"bp", text(address.bp)},
                {"nomRue", text(address.nomRue)},       {"pays", text(address.pays)},
                {"telephone", text(address.telephone)}, {"ville", text(address.ville)}};
}

Json invoiceJson(const InvoiceModel &invoice)
{
    // The number is sent as an integer, read back from the decimal string benchInvoice sets.
    return Json{{"_id", invoice.id.toStdString()},
                {"id", invoice.numero.toLongLong()},
                {"idOp", invoice.idOp.toStdString()},
                {"origine", invoice.origine.toStdString()},
                {"service", invoice.service.toStdString()},
                {"destination", invoice.destination.toStdString()},
                {"mois", invoice.mois.toStdString()},
                {"nombreCall", number(invoice.nombreCall)},
                {"devise", invoice.devise.toStdString()},
                {"montant", number(invoice.montant)},
                {"tarif", number(invoice.tarif)},
                {"volume", number(invoice.volume)},
                {"type", invoice.type.toStdString()},
                {"nombre_sms", number(invoice.nombreSms)},
                {"address", invoice.address ? addressJson(*invoice.address) : Json(nullptr)}};
}

} // namespace

InvoiceModel benchInvoice(int i, bool unicodeNames)
{
    const int partner = i % 40;
    InvoiceModel invoice;
    // The index is written as sixteen zero-padded hex digits after the fixed prefix: 255 gives a
    // suffix of fourteen zeros then "ff".
    invoice.id = QStringLiteral("65f1c0de%1").arg(i, 16, 16, QLatin1Char('0')); // 24 hex digits, as the backend's
    invoice.numero = QString::number(i + 1);
    invoice.idOp = QStringLiteral("OP%1").arg(partner, 4, 10, QLatin1Char('0'));
    invoice.origine =
        unicodeNames ? QStringLiteral("Łódź-Telekom %1").arg(partner) : QStringLiteral("OPERATEUR-%1").arg(partner);
    invoice.destination = QStringLiteral("Vantelco");
    // Odd indexes are calls with a call count and volume, even ones SMS with an SMS count; the
    // other figures stay unset and go out as null.
    const bool call = i % 2;
    invoice.service = call ? QStringLiteral("Terminaison voix") : QStringLiteral("Terminaison SMS");
    // The month moves every forty invoices and wraps after twelve: index 500 gives 500 / 40 = 12,
    // 12 % 12 = 0, so "2024-01".
    invoice.mois = QStringLiteral("2024-%1").arg(i / 40 % 12 + 1, 2, 10, QLatin1Char('0'));
    invoice.type = call ? QStringLiteral("call") : QStringLiteral("sms");
    if (call) {
        invoice.nombreCall = 1000 + i;
        invoice.volume = 1250.5 + i;
    } else {
        invoice.nombreSms = 5000 + i;
    }
    invoice.tarif = 0.05;
    invoice.devise = QStringLiteral("EUR");
    invoice.montant = 150000 + i * 0.25;
    // Partners 0, 3, ..., 39 get no address, so 26 of the 40 partners have one and the rest send
    // null.
    if (partner % 3) {
        InvoiceAddressModel address;
        address.id = QStringLiteral("65f1c0ad%1").arg(partner, 16, 16, QLatin1Char('0'));
        address.numero = partner;
        address.idOp = invoice.idOp;
        address.nompOpInc =
            unicodeNames ? QStringLiteral("Ελληνικές Τηλεπικοινωνίες") : QStringLiteral("Orange Côte d'Ivoire");
        address.adresse = QStringLiteral("Immeuble Le Plateau, 4e étage");
        address.bp = QStringLiteral("01 BP 1234");
        address.ville = QStringLiteral("Abidjan");
        address.pays = QStringLiteral("Côte d'Ivoire");
        invoice.address = address;
    }
    return invoice;
}

QByteArray invoiceListReply(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(invoiceJson(benchInvoice(i)));
    // Every element is built and pushed before the single dump, so the whole tree and the text are
    // held together at the end.
    return QByteArray::fromStdString(list.dump());
}
