/*
 * Stores one invoice row per kind, partner key, service key and month, and reads invoices together
 * with a partner address. list and byPublicId each append their own WHERE to invoiceSelect.
 * readInvoice reads its 22 columns by position, so a column added to the select must be read at
 * the same index.
 */
#include "storage/invoice_store.h"

#include "auth/secrets.h"

namespace devserver {

namespace {

// An address whose id_op_key equals the invoice's origine key wins. Otherwise the lowest-id
// address whose name_key matches is used. With neither, address_id is null and the LEFT JOIN still
// returns the invoice, with null address columns. The trailing newline lets a WHERE clause be
// appended directly.
constexpr std::string_view invoiceSelect = R"sql(
SELECT i.id, i.public_id, i.type, i.origine, i.service, i.destination, i.mois, i.nombre, i.volume, i.tarif,
       i.devise, i.montant,
       a.id, a.public_id, a.id_op, a.nomp_op_inc, a.adresse, a.bp, a.ville, a.nom_rue, a.pays, a.telephone
FROM (SELECT invoices.*,
             COALESCE((SELECT id FROM addresses WHERE id_op_key = invoices.origine_key),
                      (SELECT id FROM addresses WHERE name_key = invoices.origine_key ORDER BY id LIMIT 1))
                 AS address_id
      FROM invoices) AS i
LEFT JOIN addresses a ON a.id = i.address_id
)sql";

Invoice readInvoice(const Statement &row)
{
    Invoice invoice;
    invoice.number = row.integer(0);
    invoice.publicId = row.text(1);
    auto &figures = invoice.figures;
    // An unrecognised type word falls back to Sms, though the table's CHECK admits only 'call' and
    // 'sms'.
    figures.kind = kindFromWord(row.text(2)).value_or(TrafficKind::Sms);
    figures.origine = row.text(3);
    figures.service = row.text(4);
    figures.destination = row.text(5);
    figures.mois = row.text(6);
    figures.nombre = row.integer(7);
    figures.volume = row.optionalReal(8);
    figures.tarif = row.real(9);
    figures.devise = row.text(10);
    figures.montant = row.real(11);
    // Column 12 (a.id) is null exactly when no address matched, and then address keeps its
    // default.
    if (!row.isNull(12)) {
        invoice.address = StoredAddress{row.text(13), row.integer(12),
                                        PartnerAddress{row.text(14), row.text(15), row.optionalText(16),
                                                       row.optionalText(17), row.optionalText(18), row.optionalText(19),
                                                       row.optionalText(20), row.optionalText(21)}};
    }
    return invoice;
}

} // namespace

void InvoiceStore::upsert(const InvoiceDraft &draft) const
{
    // The update leaves id and public_id alone, so a re-upload of the same month keeps the
    // invoice's identifiers. The conflict target must match the table's UNIQUE (type, origine_key,
    // service_key, mois).
    _connection
        .prepare("INSERT INTO invoices (public_id, type, origine, origine_key, service, service_key, destination, "
                 "mois, nombre, volume, tarif, devise, montant) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (type, origine_key, service_key, mois) DO UPDATE SET origine = excluded.origine, "
                 "service = excluded.service, destination = excluded.destination, nombre = excluded.nombre, "
                 "volume = excluded.volume, tarif = excluded.tarif, devise = excluded.devise, "
                 "montant = excluded.montant")
        .bind(1, randomHex(12))
        .bind(2, kindWord(draft.kind))
        .bind(3, draft.origine)
        .bind(4, nameKey(draft.origine))
        .bind(5, draft.service)
        .bind(6, nameKey(draft.service))
        .bind(7, draft.destination)
        .bind(8, draft.mois)
        .bind(9, draft.nombre)
        .bind(10, draft.volume)
        .bind(11, draft.tarif)
        .bind(12, draft.devise)
        .bind(13, draft.montant)
        .run();
}

std::vector<Invoice> InvoiceStore::list(const InvoiceFilter &filter) const
{
    // ?1 and ?2 are numbered so that each can appear twice, and binding NULL switches its filter
    // off. Months compare as text, which orders correctly for YYYY-MM, e.g. '2024-03' >=
    // '2024-01'.
    auto statement = _connection.prepare(std::string(invoiceSelect)
                                         + "WHERE (?1 IS NULL OR i.type = ?1) AND (?2 IS NULL OR i.mois >= ?2) "
                                           "ORDER BY i.mois DESC, i.origine_key, i.type, i.service_key");
    if (filter.kind)
        statement.bind(1, kindWord(*filter.kind));
    else
        statement.bindNull(1);
    // The optional overload binds NULL when no starting month is given.
    statement.bind(2, filter.fromMonth);
    std::vector<Invoice> invoices;
    while (statement.step())
        invoices.push_back(readInvoice(statement));
    return invoices;
}

std::optional<Invoice> InvoiceStore::byPublicId(std::string_view publicId) const
{
    auto statement = _connection.prepare(std::string(invoiceSelect) + "WHERE i.public_id = ?1");
    statement.bind(1, publicId);
    if (!statement.step())
        return std::nullopt;
    return readInvoice(statement);
}

} // namespace devserver
