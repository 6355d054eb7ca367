/*
 * Decodes a URL-encoded body into name and value pairs, then offers strict readers for single
 * fields. ParseForm splits the raw text first and passes each name and value through Unescape.
 * SingleField and ParseFormInt then work on the decoded text, and the records' FromForm methods
 * build on both.
 */
#include "services/FormFields.h"

#include <charconv>
#include <limits>

namespace game {

namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit; Unescape relies on the negative
// value to spot bad escapes.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view in, std::string& out, std::string* error) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A digit past the end of the input counts as bad, so "%4" at the end fails just like
            // "%4z".
            int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                if (error) *error = "malformed percent escape";
                return false;
            }
            // For "%21" this is 2 * 16 + 1 = 33, the byte for '!'. The loop's own increment skips
            // the '%', and the extra 2 skips the digits.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

std::optional<FormFields> ParseForm(std::string_view body, std::string* error, std::size_t maxFields) {
    FormFields fields;
    // An empty body is a valid form with no fields, not an error.
    if (body.empty()) return fields;
    std::size_t start = 0;
    // `<=` lets the part after a trailing '&' be visited as an empty one; the last step sets
    // `start` to size + 1, which ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view part = body.substr(start, end - start);
        // Browsers leave an empty part after a trailing '&'; it carries nothing.
        if (!part.empty()) {
            // Checked before adding, so exactly `maxFields` fields pass and the next one fails.
            // Empty parts are not counted.
            if (fields.size() == maxFields) {
                if (error) *error = "too many fields";
                return std::nullopt;
            }
            // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of the
            // text. Only the first '=' separates: "a=b=c" is the name "a" with the value "b=c",
            // and a part without '=' is a name with an empty value.
            std::size_t eq = part.find('=');
            std::string_view rawName = part.substr(0, eq);
            std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
            std::string name, value;
            if (!Unescape(rawName, name, error) || !Unescape(rawValue, value, error)) return std::nullopt;
            if (name.empty()) {
                if (error) *error = "a field without a name";
                return std::nullopt;
            }
            fields.emplace_back(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> SingleField(const FormFields& form, std::string_view name, std::string* error) {
    const std::string* found = nullptr;
    for (auto& [key, value] : form) {
        if (key != name) continue;
        // The search goes on after a match because a second one makes the field ambiguous, even if
        // both values are equal.
        if (found) {
            if (error) *error = "repeated field \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        found = &value;
    }
    if (!found) {
        if (error) *error = "missing field \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    return *found;
}

std::optional<int> ParseFormInt(std::string_view text) {
    // The sign is set aside only for the checks on digits, so "-" fails as empty and "-05" for its
    // leading zero.
    std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // Parsed in a wider type so the int range can be tested: "3000000000" fits here and is refused
    // below, while a number too long even for this type makes from_chars report an error.
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    if (value == 0 && text[0] == '-') return std::nullopt;  // "-0" is nobody's number
    return static_cast<int>(value);
}

}  // namespace game
