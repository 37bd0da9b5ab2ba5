/*
 * Writes and reads partner addresses through the borrowed connection. Each address is keyed on the
 * name key of its idOp.
 */
#include "storage/address_store.h"

#include "auth/secrets.h"

namespace devserver {

void AddressStore::upsert(const PartnerAddress &address) const
{
    // A fresh random public id is bound on every call. The conflict update does not set public_id,
    // so an existing row keeps its first one. id_op_key and name_key go through nameKey so that
    // invoices can find the address by their normalised origine.
    _connection
        .prepare("INSERT INTO addresses (public_id, id_op, id_op_key, nomp_op_inc, name_key, adresse, bp, ville, "
                 "nom_rue, pays, telephone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (id_op_key) DO UPDATE SET id_op = excluded.id_op, nomp_op_inc = excluded.nomp_op_inc, "
                 "name_key = excluded.name_key, adresse = excluded.adresse, bp = excluded.bp, "
                 "ville = excluded.ville, nom_rue = excluded.nom_rue, pays = excluded.pays, "
                 "telephone = excluded.telephone")
        .bind(1, randomHex(12))
        .bind(2, address.idOp)
        .bind(3, nameKey(address.idOp))
        .bind(4, address.nompOpInc)
        .bind(5, nameKey(address.nompOpInc))
        .bind(6, address.adresse)
        .bind(7, address.bp)
        .bind(8, address.ville)
        .bind(9, address.nomRue)
        .bind(10, address.pays)
        .bind(11, address.telephone)
        .run();
}

std::optional<std::string> AddressStore::firstPublicId() const
{
    auto statement = _connection.prepare("SELECT public_id FROM addresses ORDER BY id LIMIT 1");
    // Returns the public id of the lowest row id, or nothing when the table is empty.
    if (!statement.step())
        return std::nullopt;
    return statement.text(0);
}

} // namespace devserver
