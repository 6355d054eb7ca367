#pragma once
// Shortest round-trip number text, as std::to_chars writes it with no format
// given: the fewest significant digits that read back as the same value, in
// fixed or exponent form, whichever is shorter (fixed on a tie), whole
// numbers in fixed form written exactly. Emscripten's libc++ (13) has no
// floating-point to_chars, and our texts must not change between builds.
#include <charconv>

namespace engine {

// std::to_chars where the library has it, our own otherwise.
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);

namespace compat {
// Ours, on every build, so it can be held against the library's.
std::to_chars_result ShortestToChars(char* first, char* last, float value);
std::to_chars_result ShortestToChars(char* first, char* last, double value);
}  // namespace compat

}  // namespace engine
