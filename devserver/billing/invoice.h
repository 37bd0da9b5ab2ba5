#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

enum class TrafficKind { Call, Sms };

// "call" or "sms": the path word of the upload and the invoice's "type".
std::string_view kindWord(TrafficKind kind);
std::optional<TrafficKind> kindFromWord(std::string_view word);

struct PartnerAddress
{
    std::string idOp;
    std::string nompOpInc;
    std::optional<std::string> adresse;
    std::optional<std::string> bp;
    std::optional<std::string> ville;
    std::optional<std::string> nomRue;
    std::optional<std::string> pays;
    std::optional<std::string> telephone;
};

struct StoredAddress
{
    std::string publicId;
    std::int64_t number = 0;
    PartnerAddress address;
};

// The figures of one invoice: one partner, one service, one month, one kind of traffic.
struct InvoiceDraft
{
    TrafficKind kind = TrafficKind::Call;
    std::string origine;
    std::string service;
    std::string destination;
    std::string mois; // YYYY-MM
    std::int64_t nombre = 0;
    std::optional<double> volume; // minutes, calls only
    double tarif = 0;
    std::string devise;
    double montant = 0;
};

struct Invoice
{
    std::string publicId;
    std::int64_t number = 0;
    InvoiceDraft figures;
    std::optional<StoredAddress> address;
};

// Names compared without regard to case or spacing, so "Lagune  Telecom " is the partner "lagune telecom".
std::string nameKey(std::string_view name);

} // namespace devserver
