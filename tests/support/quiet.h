#pragma once

#include <chrono>
#include <functional>

// How long a test watches before it decides that nothing more follows: the event loop first handles
// what is pending, then a request or reply the client has started needs a loopback round trip to land.
inline constexpr std::chrono::milliseconds quietSpell{100};

// Runs the event loop for the quiet spell; true when `happened()` stayed false throughout. Returns false
// as soon as it turns true, so a failing test does not wait the spell out.
[[nodiscard]] bool staysQuiet(const std::function<bool()> &happened);
