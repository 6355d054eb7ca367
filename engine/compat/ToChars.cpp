#include "engine/compat/ToChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace compat {
namespace {

template <typename T> T ReadBack(const char* text);
template <> float ReadBack<float>(const char* text) { return std::strtof(text, nullptr); }
template <> double ReadBack<double>(const char* text) { return std::strtod(text, nullptr); }

// Significant digits and the power of ten of the first one:
// value = d1.d2d3... * 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal Parse(const char* scientific) {
    // "d.ddde[+-]xx" as printf writes it for a positive value.
    Decimal d;
    const char* p = scientific;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

Decimal WithoutTrailingZeros(Decimal d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::string Scientific(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

// The text with as many digits one unit above or below in the last place.
// Printf gives the nearest one, but next to a power of two the round-trip
// interval is wider above than below, so a neighbour may read back when the
// nearest does not.
Decimal Neighbour(const Decimal& d, int step) {
    Decimal out = d;
    std::string& s = out.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (step > 0) {
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) {  // 9.99 -> 10.0: one more power of ten
            s.insert(s.begin(), '1');
            s.pop_back();
            ++out.exponent;
        } else {
            ++s[i];
        }
    } else {
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        --s[i];  // the first digit is never 0, so i >= 0 here
        if (s[0] == '0') {  // 1.00 -> 0.999: the spacing below is finer
            s.erase(s.begin());
            s += '9';
            --out.exponent;
        }
    }
    return out;
}

template <typename T> Decimal ShortestDigits(T value) {
    constexpr int MAX_DIGITS = sizeof(T) == 4 ? 9 : 17;
    char text[64];
    Decimal best;
    for (int precision = 1; precision <= MAX_DIGITS; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        best = Parse(text);
        if (ReadBack<T>(text) == value) return WithoutTrailingZeros(best);
        for (int step : {1, -1}) {
            Decimal other = Neighbour(best, step);
            if (ReadBack<T>(Scientific(other).c_str()) == value) return WithoutTrailingZeros(other);
        }
    }
    return WithoutTrailingZeros(best);  // MAX_DIGITS always reads back
}

template <typename T> std::string Shortest(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    T magnitude = std::fabs(value);
    Decimal d = ShortestDigits(magnitude);
    int n = static_cast<int>(d.digits.size());
    int e = d.exponent;
    std::string scientific = Scientific(d);
    std::size_t fixedLength = e >= 0 ? static_cast<std::size_t>(std::max(e + 1, n) + (n > e + 1 ? 1 : 0))
                                     : static_cast<std::size_t>(2 - e - 1 + n);
    if (fixedLength > scientific.size()) return sign + scientific;
    std::string fixed;
    if (e >= n - 1) {
        // A whole number: its exact digits, not the shortest ones padded.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(magnitude));
        fixed = text;
    } else if (e >= 0) {
        fixed = d.digits.substr(0, e + 1) + "." + d.digits.substr(e + 1);
    } else {
        fixed = "0." + std::string(-e - 1, '0') + d.digits;
    }
    return sign + fixed;
}

template <typename T> std::to_chars_result Write(char* first, char* last, T value) {
    std::string text = Shortest(value);
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word)
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    return true;
}

// The end of the longest number text at first that from_chars would take,
// or first when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto digit = [&](const char* at) { return at != last && *at >= '0' && *at <= '9'; };
    if (StartsWithWord(p, last, "infinity")) return p + 8;
    if (StartsWithWord(p, last, "inf")) return p + 3;
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // nan(letters, digits and underscores) when the bracket closes.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    bool any = false;
    while (digit(p)) ++p, any = true;
    if (p != last && *p == '.') {
        ++p;
        while (digit(p)) ++p, any = true;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (digit(q)) {
            while (digit(q)) ++q;
            p = q;
        }
    }
    return p;
}

template <typename T> std::from_chars_result Read(const char* first, const char* last, T& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // Strtod wants the text ended, and would read more than from_chars. The
    // sign is ours to apply: some libraries drop it from a NaN.
    bool negative = *first == '-';
    std::string text(first + negative, end);
    errno = 0;
    T read = ReadBack<T>(text.c_str());
    if (negative) read = std::copysign(read, T(-1));
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result ShortestToChars(char* first, char* last, float value) { return Write(first, last, value); }
std::to_chars_result ShortestToChars(char* first, char* last, double value) { return Write(first, last, value); }
std::from_chars_result GeneralFromChars(const char* first, const char* last, float& value) {
    return Read(first, last, value);
}
std::from_chars_result GeneralFromChars(const char* first, const char* last, double& value) {
    return Read(first, last, value);
}

}  // namespace compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
std::to_chars_result ToChars(char* first, char* last, float value) { return compat::ShortestToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return compat::ShortestToChars(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return compat::GeneralFromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return compat::GeneralFromChars(first, last, value);
}
#else
std::to_chars_result ToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#endif

}  // namespace engine
