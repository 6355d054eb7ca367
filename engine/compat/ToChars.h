#pragma once
// Floating-point number texts both ways. Written: the shortest round-trip
// text, as std::to_chars writes it with no format given: the fewest
// significant digits that read back as the same value, in fixed or exponent
// form, whichever is shorter (fixed on a tie), whole numbers in fixed form
// written exactly. Emscripten's libc++ (13) has neither floating-point
// to_chars nor from_chars, and our texts must not change between builds.
#include <charconv>

namespace engine {

// std::to_chars where the library has it, our own otherwise.
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
// Reading back, as std::from_chars in its general format: no white space,
// no plus sign, no hexadecimal; the value is left alone on an error.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

namespace compat {
// Ours, on every build, so they can be held against the library's.
std::to_chars_result ShortestToChars(char* first, char* last, float value);
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::from_chars_result GeneralFromChars(const char* first, const char* last, float& value);
std::from_chars_result GeneralFromChars(const char* first, const char* last, double& value);
}  // namespace compat

}  // namespace engine
