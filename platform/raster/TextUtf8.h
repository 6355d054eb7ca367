#pragma once
// Reading UTF-8 one code point at a time. Text reaches us from players (names
// on the leaderboard) and from files, so a broken sequence reads as U+FFFD and
// nothing is ever read past the end.
#include <cstddef>
#include <string_view>

namespace platform::raster {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code point at `at`, moving `at` past it. A lead byte without its
// continuation bytes, a stray continuation byte, an overlong form, a surrogate
// or a value above U+10FFFF reads as U+FFFD and skips that one byte, so the
// text after it still reads as written. `at` must be below text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& at);

}  // namespace platform::raster
