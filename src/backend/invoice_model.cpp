/*
 * Decodes invoice records from JSON, either one object or a whole list reply. A list is streamed
 * element by element through JsonReader::forEachElement, and every element gets the same TextPool
 * and AddressPool, so repeated texts and equal partner addresses are held once for that list. Both
 * pools live only for that one call.
 */
#include "backend/invoice_model.h"

#include <QHash>

// The addresses of one list, each held once: found by "_id", shared only when the whole address is equal.
class InvoiceModel::AddressPool
{
public:
    SharedOptional<InvoiceAddressModel> share(InvoiceAddressModel address)
    {
        // operator[] puts an empty entry in place for an id not seen before, so the checks below
        // also cover a first visit.
        SharedOptional<InvoiceAddressModel> &known = _byId[address.id];
        if (known && *known == address)
            return known;
        SharedOptional<InvoiceAddressModel> made(std::move(address));
        // Only the first address seen for an id is remembered: a later one with the same "_id" but
        // another "ville" gets its own copy and never displaces it.
        if (!known)
            known = made;
        return made;
    }

private:
    QHash<QString, SharedOptional<InvoiceAddressModel>> _byId;
};

InvoiceModel InvoiceModel::fromJson(const Json &object, JsonReader::TextPool *pool)
{
    return _fromJson(object, pool, nullptr);
}

InvoiceModel InvoiceModel::_fromJson(const Json &object, JsonReader::TextPool *pool, AddressPool *addresses)
{
    JsonReader::requireObject(object, "InvoiceModel");
    InvoiceModel invoice;
    invoice.id = JsonReader::requireText(object, "_id");
    // textForm is used rather than requireInteger, so any type is accepted and "id": 42 gives
    // "42".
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
    if (!JsonReader::isAbsent(object, "address")) {
        InvoiceAddressModel address = InvoiceAddressModel::fromJson(
            JsonReader::requireObject(JsonReader::valueOf(object, "address"), "address"), pool);
        // A single fromJson passes no AddressPool, so its address is held by that invoice alone.
        invoice.address = addresses ? addresses->share(std::move(address)) : std::move(address);
    }
    return invoice;
}

template<class Text>
QList<InvoiceModel> InvoiceModel::_listFromJson(Text &utf8)
{
    QList<InvoiceModel> invoices;
    JsonReader::TextPool pool;
    AddressPool addresses;
    // An error thrown here for one element is kept by forEachElement and rethrown only once the
    // whole text has parsed, so a syntax error later in the reply wins over it.
    JsonReader::forEachElement(utf8, "factures", [&invoices, &pool, &addresses](const Json &element) {
        invoices.append(_fromJson(element, &pool, &addresses));
    });
    return invoices;
}

QList<InvoiceModel> InvoiceModel::listFromJson(const QByteArray &utf8)
{
    return _listFromJson(utf8);
}

QList<InvoiceModel> InvoiceModel::listFromJson(std::istream &utf8)
{
    return _listFromJson(utf8);
}
