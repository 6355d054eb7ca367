/*
 * Decides whether a posted score or report may be stored, returning the first reason against it or
 * nothing. Text goes through one strict UTF-8 decoder, which steps an index through the string,
 * while tags and device ids are held to fixed ASCII sets. The checks neither alter the record nor
 * keep state, so their order only decides which reason is given.
 */
#include "server/Validation.h"

#include <cstdint>

namespace server {

namespace {

// Decodes one code point at `i`, moving `i` past it; -1 when malformed.
long NextCodePoint(std::string_view s, std::size_t& i) {
    // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed. The caller
    // must pass `i` below the size.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra;
    long cp;
    long minimum;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        // `minimum` is the smallest value that needs this length. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        extra = 1, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, cp = b & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    // `i + extra` is the index of the last byte, so it must lie inside the text.
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // Moved only on success. After -1 the index has not advanced, so a caller must stop or it
    // would loop on the same byte.
    i += extra + 1;
    return cp;
}

// Control characters, and the invisible direction overrides that would let a
// name rearrange the text around it in other players' lists.
bool IsUnwantedInName(long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// These may appear in a name, but a name made up of nothing else counts as empty.
bool IsBlank(long cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

bool IsTagChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '+' || c == ' ';
}

bool IsDeviceIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

std::optional<std::string> CheckTag(const char* field, const std::string& value, std::size_t maxLength) {
    if (value.empty()) return std::string(field) + " is empty";
    if (value.size() > maxLength) return std::string(field) + " is too long";
    // Only ASCII passes here, so the byte length checked above is also the character count of an
    // accepted tag.
    for (char c : value)
        if (!IsTagChar(c)) return std::string(field) + " has characters outside letters, digits and .-_+";
    return std::nullopt;
}

// Multi-line text that must be storable as-is: valid UTF-8, no NUL and no
// control characters other than tab and line breaks.
std::optional<std::string> CheckText(const char* field, const std::string& value, std::size_t maxBytes) {
    // Empty text passes; CheckReport refuses an empty condition itself and lets a report come
    // without a stack trace.
    if (value.size() > maxBytes) return std::string(field) + " is too long";
    for (std::size_t i = 0; i < value.size();) {
        long cp = NextCodePoint(value, i);
        if (cp < 0) return std::string(field) + " is not UTF-8 text";
        if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F)
            return std::string(field) + " has control characters";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        if (NextCodePoint(text, i) < 0) return std::nullopt;
    return count;
}

std::optional<std::string> CheckScore(const game::LeaderboardData& row, int today, const Limits& limits) {
    if (row.id != 0) return "id must be 0: the server numbers the rows";
    if (row.level < 1 || row.level > limits.maxLevel) return "level out of range";
    std::size_t length = 0;
    bool visible = false;
    // Counts code points, not bytes: a two-byte "é" adds one to the length.
    for (std::size_t i = 0; i < row.name.size(); ++length) {
        long cp = NextCodePoint(row.name, i);
        if (cp < 0) return "name is not UTF-8 text";
        if (IsUnwantedInName(cp)) return "name has control characters";
        if (!IsBlank(cp)) visible = true;
    }
    // Also catches a name of no characters, for which the loop never runs.
    if (!visible) return "name is empty";
    if (length > limits.maxNameLength) return "name is too long";
    if (row.deviceId.empty()) return "deviceId is empty";
    if (row.deviceId.size() > limits.maxDeviceIdLength) return "deviceId is too long";
    for (char c : row.deviceId)
        if (!IsDeviceIdChar(c)) return "deviceId has characters outside letters, digits and -_.:";
    // Widened before subtracting: the stamp is whatever the client sent.
    std::int64_t drift = static_cast<std::int64_t>(row.dateStamp) - today;
    // With today 20000 and a drift of 2, stamps 19998 to 20002 are accepted.
    if (drift > limits.maxDayDrift) return "dateStamp is in the future";
    if (drift < -limits.maxDayDrift) return "dateStamp is too far in the past";
    if (auto bad = CheckTag("platform", row.platform, limits.maxTagLength)) return bad;
    if (auto bad = CheckTag("version", row.version, limits.maxTagLength)) return bad;
    return std::nullopt;
}

std::optional<std::string> CheckReport(const game::ExceptionData& report, const Limits& limits) {
    if (report.id != 0) return "id must be 0: the server numbers the rows";
    if (report.condition.empty()) return "condition is empty";
    if (auto bad = CheckText("condition", report.condition, limits.maxConditionBytes)) return bad;
    if (auto bad = CheckText("stackTrace", report.stackTrace, limits.maxStackTraceBytes)) return bad;
    if (auto bad = CheckTag("platform", report.platform, limits.maxTagLength)) return bad;
    return std::nullopt;
}

}  // namespace server
