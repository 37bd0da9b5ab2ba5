/*
 * Converts traffic kinds to and from their path words, and builds the normalized key by which
 * partner, service and currency names are compared.
 */
#include "billing/invoice.h"

#include <cctype>

namespace devserver {

std::string_view kindWord(TrafficKind kind)
{
    return kind == TrafficKind::Call ? "call" : "sms";
}

std::optional<TrafficKind> kindFromWord(std::string_view word)
{
    if (word == "call")
        return TrafficKind::Call;
    if (word == "sms")
        return TrafficKind::Sms;
    return std::nullopt;
}

std::string nameKey(std::string_view name)
{
    std::string key;
    bool pendingSpace = false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Whitespace only marks that a space is pending, and the space is written only before a
        // later non-space. Leading and trailing spaces therefore vanish and inner runs shrink to
        // one: " Lagune  Telecom " gives "lagune telecom".
        if (std::isspace(byte)) {
            pendingSpace = !key.empty();
            continue;
        }
        if (pendingSpace)
            key.push_back(' ');
        pendingSpace = false;
        key.push_back(static_cast<char>(std::tolower(byte)));
    }
    return key;
}

} // namespace devserver
