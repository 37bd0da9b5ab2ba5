#pragma once

#include "billing/invoice.h"
#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct InvoiceFilter
{
    std::optional<TrafficKind> kind;
    std::optional<std::string> fromMonth; // YYYY-MM, inclusive
};

// Invoices, one per kind, partner, service and month. Each is read together with the billing address of
// its partner: the address whose idOp, or failing that whose nompOpInc, matches the invoice's origine.
class InvoiceStore
{
public:
    explicit InvoiceStore(const Connection &connection) : _connection(connection) { }

    // Inserts the invoice, or replaces the figures of the one with the same key, keeping its identifiers.
    void upsert(const InvoiceDraft &draft) const;
    // Newest month first, then by partner, kind and service.
    std::vector<Invoice> list(const InvoiceFilter &filter) const;
    std::optional<Invoice> byPublicId(std::string_view publicId) const;

private:
    const Connection &_connection;
};

} // namespace devserver
