#pragma once

#include <optional>

// The single-byte encoding of the standard PDF fonts (Windows code page 1252).
namespace WinAnsi {

// The byte of a Unicode code point, or none when the encoding has no place for it. Narrow and
// ordinary no-break spaces both give the no-break space 0xA0.
std::optional<unsigned char> encode(char32_t codePoint);

} // namespace WinAnsi
