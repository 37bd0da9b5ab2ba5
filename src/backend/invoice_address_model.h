#pragma once

#include "backend/json.h"

#include <QString>
#include <optional>

// The billing address of a partner operator, printed on its invoices. Only nompOpInc and the address
// lines are shown; the identifiers are checked and kept.
struct InvoiceAddressModel
{
    QString id;        // "_id"
    qint64 numero = 0; // "id"
    QString idOp;
    QString nompOpInc;
    std::optional<QString> adresse;
    std::optional<QString> bp; // the text form of whatever the member holds
    std::optional<QString> ville;
    std::optional<QString> nomRue;
    std::optional<QString> pays;
    std::optional<QString> telephone;

    // Checks every member it reads, in order; throws JsonTypeError at the first mismatch.
    // With a pool, every text comes from it.
    static InvoiceAddressModel fromJson(const Json &object, JsonReader::TextPool *pool = nullptr);

    bool operator==(const InvoiceAddressModel &) const = default;
};
