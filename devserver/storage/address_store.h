#pragma once

#include "billing/invoice.h"
#include "storage/database.h"

#include <optional>
#include <string>

namespace devserver {

// Partner billing addresses, one per partner identifier (idOp, compared as a name key).
class AddressStore
{
public:
    explicit AddressStore(const Connection &connection) : _connection(connection) { }

    // Inserts the address, or replaces the one of the same idOp while keeping its identifiers.
    void upsert(const PartnerAddress &address) const;
    std::optional<std::string> firstPublicId() const;

private:
    const Connection &_connection;
};

} // namespace devserver
