/*
 * Builds invoice JSON text for screen tests. json() writes the fixed fields in insertion order
 * through ordered_json, adds each optional field only when it is set, and nests a fixed address
 * object when adresse is set. invoiceList() joins invoices into a JSON array.
 */
#include "invoice_json.h"

#include <nlohmann/json.hpp>

std::string InvoiceJson::json() const
{
    nlohmann::ordered_json object = {
        {"_id", id},          {"id", numero}, {"idOp", "op1"},    {"origine", origine}, {"destination", destination},
        {"service", service}, {"mois", mois}, {"devise", devise}, {"type", type}};
    const auto optional = [&object](const char *key, const auto &value) {
        if (value)
            object[key] = *value;
    };
    optional("nombreCall", nombreCall);
    optional("nombre_sms", nombreSms);
    optional("volume", volume);
    optional("tarif", tarif);
    optional("montant", montant);
    if (adresse)
        object["address"] = {
            {"_id", "a1"}, {"id", 1}, {"idOp", "op1"}, {"nompOpInc", "Orange SA"}, {"adresse", *adresse}};
    return object.dump();
}

std::string invoiceList(std::initializer_list<InvoiceJson> invoices)
{
    std::string list = "[";
    for (const InvoiceJson &invoice : invoices)
        list += (list.size() > 1 ? "," : "") + invoice.json();
    return list + "]";
}
