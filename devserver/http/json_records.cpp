/*
 * Turns invoices, their addresses and user records into the JSON objects sent to the client; an
 * absent optional text becomes null rather than being left out, so each listed member is always
 * present.
 */
#include "http/json_records.h"

namespace devserver {

namespace {

Json optional(const std::optional<std::string> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json addressJson(const StoredAddress &stored)
{
    const auto &address = stored.address;
    // Two identifiers go out: "_id" carries the public id and "id" the stored number.
    return Json{{"_id", stored.publicId},
                {"id", stored.number},
                {"idOp", address.idOp},
                {"nompOpInc", address.nompOpInc},
                {"adresse", optional(address.adresse)},
                {"bp", optional(address.bp)},
                {"nomRue", optional(address.nomRue)},
                {"pays", optional(address.pays)},
                {"telephone", optional(address.telephone)},
                {"ville", optional(address.ville)}};
}

} // namespace

Json invoiceJson(const Invoice &invoice)
{
    const auto &figures = invoice.figures;
    const bool call = figures.kind == TrafficKind::Call;
    return Json{{"_id", invoice.publicId},
                {"id", invoice.number},
                {"idOp", invoice.address ? invoice.address->address.idOp : figures.origine},
                {"origine", figures.origine},
                {"service", figures.service},
                {"destination", figures.destination},
                {"mois", figures.mois},
                {"nombreCall", call ? Json(figures.nombre) : Json(nullptr)},
                {"devise", figures.devise},
                {"montant", figures.montant},
                {"tarif", figures.tarif},
                {"volume", figures.volume ? Json(*figures.volume) : Json(nullptr)},
                {"type", kindWord(figures.kind)},
                {"nombre_sms", call ? Json(nullptr) : Json(figures.nombre)},
                {"address", invoice.address ? addressJson(*invoice.address) : Json(nullptr)}};
}

Json userJson(const UserRecord &user)
{
    return Json{{"matricule", user.matricule}, {"fullName", user.fullName},     {"phoneNumber", user.phoneNumber},
                {"isFemale", user.isFemale},   {"registerAt", user.registerAt}, {"_id", user.publicId}};
}

} // namespace devserver
