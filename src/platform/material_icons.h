/*
 * Names each glyph the screens draw by its code point in the Material Icons font, for
 * Icons::pixmap and Icons::icon.
 */
#pragma once

// Code points of the Material Icons font glyphs the screens draw.
namespace MaterialIcons {
// A code point the font lacks is not replaced by another font's glyph, because Icons::font turns
// font merging off.
inline constexpr char16_t fileCopy = 0xe173;
inline constexpr char16_t inventory2 = 0xe1a1;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t wifiOff = 0xe648;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t cloudUpload = 0xe2c3;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t download = 0xf090;
inline constexpr char16_t voicemail = 0xe0d9;
inline constexpr char16_t calendarToday = 0xe935;
inline constexpr char16_t gMobiledata = 0xf010;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t tableChart = 0xe265;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t lock = 0xe897;
} // namespace MaterialIcons
