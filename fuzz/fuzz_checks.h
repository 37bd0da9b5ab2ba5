#pragma once

#include "backend/errors.h"

#include <cstdio>
#include <cstdlib>

// A broken invariant is a crash for libFuzzer: say which one, then abort so the input is kept.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #condition);                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Runs `decode`, accepting only the decode errors a malformed reply is documented to raise. Any other
// exception escapes the fuzz target and ends the run as a crash.
template<class F>
void expectDecodeErrorsOnly(F &&decode)
{
    try {
        decode();
    } catch (const JsonParseError &) {
    } catch (const JsonTypeError &) {
    } catch (const JsonFormatError &) { }
}
