#pragma once

#include "auth/clock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace devserver {

struct ServerConfig
{
    std::string host = "127.0.0.1";
    int port = 5009; // 0: any free port
    std::filesystem::path database;
    std::int64_t tokenLifetimeSeconds = 8 * 3600;
    std::size_t maxUploadBytes = 50 * 1024 * 1024;
    bool logRequests = false; // one line per request on stderr
    Clock clock = systemClock();

    // A workbook part may unpack to this much; XML compresses about tenfold.
    std::size_t maxUnpackedBytes() const { return maxUploadBytes * 10; }
};

} // namespace devserver
