/*
 * Supplies the time as whole seconds since the epoch and formats such seconds as an ISO 8601 UTC
 * stamp.
 */
#include "auth/clock.h"

#include <chrono>
#include <ctime>

namespace devserver {

Clock systemClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

std::string isoUtc(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    // The stamp is 20 characters, e.g. 0 gives 1970-01-01T00:00:00Z, which fits the 32-byte
    // buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace devserver
