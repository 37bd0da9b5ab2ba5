#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace devserver {

// Seconds since the Unix epoch. Injected so that tests can move time forward past a token's expiry.
using Clock = std::function<std::int64_t()>;

Clock systemClock();

// "2024-03-01T09:30:00Z"
std::string isoUtc(std::int64_t seconds);

} // namespace devserver
