/*
 * Builds one billing address from a decoded JSON object, reading each member in turn through
 * JsonReader's typed readers, so the first member of the wrong type stops it with JsonTypeError.
 */
#include "backend/invoice_address_model.h"

InvoiceAddressModel InvoiceAddressModel::fromJson(const Json &object, JsonReader::TextPool *pool)
{
    JsonReader::requireObject(object, "InvoiceAddressModel");
    InvoiceAddressModel address;
    address.id = JsonReader::requireText(object, "_id", pool);
    address.numero = JsonReader::requireInteger(object, "id");
    address.idOp = JsonReader::requireText(object, "idOp", pool);
    address.nompOpInc = JsonReader::requireText(object, "nompOpInc", pool);
    address.adresse = JsonReader::optionalText(object, "adresse", pool);
    // "bp" may hold any JSON type: 1234 is kept as "1234" and "B.P. 12" as it stands, while a
    // missing or null member leaves it empty.
    if (!JsonReader::isAbsent(object, "bp"))
        address.bp = JsonReader::textForm(JsonReader::valueOf(object, "bp"), pool);
    address.nomRue = JsonReader::optionalText(object, "nomRue", pool);
    address.pays = JsonReader::optionalText(object, "pays", pool);
    address.telephone = JsonReader::optionalText(object, "telephone", pool);
    address.ville = JsonReader::optionalText(object, "ville", pool);
    return address;
}
