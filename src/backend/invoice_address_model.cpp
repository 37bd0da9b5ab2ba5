#include "backend/invoice_address_model.h"

InvoiceAddressModel InvoiceAddressModel::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "InvoiceAddressModel");
    InvoiceAddressModel address;
    address.id = JsonReader::requireText(object, "_id");
    address.numero = JsonReader::requireInteger(object, "id");
    address.idOp = JsonReader::requireText(object, "idOp");
    address.nompOpInc = JsonReader::requireText(object, "nompOpInc");
    address.adresse = JsonReader::optionalText(object, "adresse");
    if (!JsonReader::isAbsent(object, "bp"))
        address.bp = JsonReader::textForm(JsonReader::valueOf(object, "bp"));
    address.nomRue = JsonReader::optionalText(object, "nomRue");
    address.pays = JsonReader::optionalText(object, "pays");
    address.telephone = JsonReader::optionalText(object, "telephone");
    address.ville = JsonReader::optionalText(object, "ville");
    return address;
}
