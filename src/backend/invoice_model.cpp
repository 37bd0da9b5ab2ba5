#include "backend/invoice_model.h"

#include <QHash>

InvoiceModel InvoiceModel::fromJson(const Json &object, JsonReader::TextPool *pool)
{
    JsonReader::requireObject(object, "InvoiceModel");
    InvoiceModel invoice;
    invoice.id = JsonReader::requireText(object, "_id");
    invoice.numero = JsonReader::textForm(JsonReader::valueOf(object, "id"));
    invoice.idOp = JsonReader::requireText(object, "idOp", pool);
    invoice.origine = JsonReader::requireText(object, "origine", pool);
    invoice.service = JsonReader::requireText(object, "service", pool);
    invoice.destination = JsonReader::requireText(object, "destination", pool);
    invoice.mois = JsonReader::requireText(object, "mois", pool);
    invoice.nombreCall = JsonReader::optionalInteger(object, "nombreCall");
    invoice.devise = JsonReader::requireText(object, "devise", pool);
    invoice.montant = JsonReader::optionalNumber(object, "montant");
    invoice.tarif = JsonReader::optionalNumber(object, "tarif");
    invoice.volume = JsonReader::optionalNumber(object, "volume");
    invoice.type = JsonReader::requireText(object, "type", pool);
    invoice.nombreSms = JsonReader::optionalInteger(object, "nombre_sms");
    if (!JsonReader::isAbsent(object, "address"))
        invoice.address = InvoiceAddressModel::fromJson(
            JsonReader::requireObject(JsonReader::valueOf(object, "address"), "address"), pool);
    return invoice;
}

QList<InvoiceModel> InvoiceModel::listFromJson(const QByteArray &utf8)
{
    QList<InvoiceModel> invoices;
    JsonReader::TextPool pool;
    QHash<QString, SharedOptional<InvoiceAddressModel>> addresses; // by the address's "_id"
    JsonReader::forEachElement(utf8, "factures", [&invoices, &pool, &addresses](const Json &element) {
        InvoiceModel invoice = fromJson(element, &pool);
        if (invoice.address) {
            SharedOptional<InvoiceAddressModel> &known = addresses[invoice.address->id];
            if (!known)
                known = invoice.address;
            else if (known == invoice.address)
                invoice.address = known;
        }
        invoices.append(std::move(invoice));
    });
    return invoices;
}
