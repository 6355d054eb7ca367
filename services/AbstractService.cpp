/*
 * Reads a text as one decimal integer, for replies that are a bare result code.
 */
#include "services/AbstractService.h"

#include <charconv>

namespace game::service_detail {

std::optional<long long> ReadWholeInteger(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    long long value = 0;
    auto [at, ec] = std::from_chars(begin, end, value);
    // Refuses "12abc", where parsing stops early, and numbers too large for long long.
    if (ec != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace game::service_detail
