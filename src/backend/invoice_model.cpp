#include "backend/invoice_model.h"

#include "backend/errors.h"

InvoiceModel InvoiceModel::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "InvoiceModel");
    InvoiceModel invoice;
    invoice.id = JsonReader::requireText(object, "_id");
    invoice.numero = JsonReader::textForm(object.contains("id") ? object.at("id") : Json());
    invoice.idOp = JsonReader::requireText(object, "idOp");
    invoice.origine = JsonReader::requireText(object, "origine");
    invoice.service = JsonReader::requireText(object, "service");
    invoice.destination = JsonReader::requireText(object, "destination");
    invoice.mois = JsonReader::requireText(object, "mois");
    invoice.nombreCall = JsonReader::optionalInteger(object, "nombreCall");
    invoice.devise = JsonReader::requireText(object, "devise");
    invoice.montant = JsonReader::optionalNumber(object, "montant");
    invoice.tarif = JsonReader::optionalNumber(object, "tarif");
    invoice.volume = JsonReader::optionalNumber(object, "volume");
    invoice.type = JsonReader::requireText(object, "type");
    invoice.nombreSms = JsonReader::optionalInteger(object, "nombre_sms");
    if (!JsonReader::isAbsent(object, "address"))
        invoice.address = InvoiceAddressModel::fromJson(JsonReader::requireObject(object.at("address"), "address"));
    return invoice;
}

QList<InvoiceModel> InvoiceModel::listFromJson(const Json &array)
{
    if (!array.is_array())
        throw JsonTypeError(QStringLiteral("factures: expected an array, got %1").arg(QString::fromUtf8(array.type_name())));
    QList<InvoiceModel> invoices;
    invoices.reserve(qsizetype(array.size()));
    for (const Json &element : array)
        invoices.append(fromJson(element));
    return invoices;
}
