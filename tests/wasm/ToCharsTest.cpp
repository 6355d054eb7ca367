// Our shortest number text (used where the library has no floating-point
// to_chars, as in the wasm build) must match the library's character for
// character, or a dump would differ between builds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/compat/ToChars.h"

namespace {

template <typename T> std::string Library(T v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

template <typename T> std::string Ours(T v) {
    char buffer[64];
    auto r = engine::compat::ShortestToChars(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

// Values where the text changes form or the digits are hard to get right:
// zeros, the form switch around 1e-5 and 1e16, whole numbers past the
// mantissa, powers of two and ten with their neighbours, the extremes.
template <typename T> std::vector<T> Awkward() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {0, -T(0), 1, -1, T(0.1), T(0.3), T(1) / 3, T(2) / 3, T(59.5), T(100), T(1e-4), T(1e-5),
                        T(1.5e17), T(123456789), T(16777217), T(2147483648.0), T(4294967296.0),
                        T(9007199254740993.0), T(123456789012345678.0), L::min(), L::max(), L::lowest(),
                        L::denorm_min(), L::epsilon(), L::infinity(), -L::infinity()};
    for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) {
        T p = std::ldexp(T(1), e);
        v.insert(v.end(), {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity()), p * 3});
    }
    for (int e = L::min_exponent10; e <= L::max_exponent10; ++e) {
        T p = static_cast<T>(std::pow(10.0L, e));
        v.insert(v.end(), {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity())});
    }
    for (T i = 0; i < 2000; ++i) v.insert(v.end(), {i, i / 8, i / 100, std::ldexp(T(1), L::digits) + i * 2});
    return v;
}

template <typename T, typename Bits> void ExpectSameOnRandomBits(int count) {
    std::mt19937_64 random(24);
    int differing = 0;
    for (int i = 0; i < count && differing < 5; ++i) {
        T v = std::bit_cast<T>(static_cast<Bits>(random()));
        if (!std::isfinite(v)) continue;
        std::string lib = Library(v), ours = Ours(v);
        if (lib != ours) ++differing;
        EXPECT_EQ(lib, ours) << "bits " << std::bit_cast<Bits>(v);
    }
}

TEST(ShortestToChars, MatchesTheLibraryOnAwkwardFloatsAndDoubles) {
    for (float v : Awkward<float>()) EXPECT_EQ(Library(v), Ours(v)) << std::bit_cast<std::uint32_t>(v);
    for (double v : Awkward<double>()) EXPECT_EQ(Library(v), Ours(v)) << std::bit_cast<std::uint64_t>(v);
}

TEST(ShortestToChars, MatchesTheLibraryOnRandomBitPatterns) {
    ExpectSameOnRandomBits<float, std::uint32_t>(20000);
    ExpectSameOnRandomBits<double, std::uint64_t>(10000);
}

TEST(ShortestToChars, ReportsABufferTooSmall) {
    char buffer[4];
    auto r = engine::compat::ShortestToChars(buffer, buffer + sizeof buffer, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}

}  // namespace

namespace {

template <typename T> void ExpectSameRead(const std::string& text) {
    T lib = T(-7), ours = T(-7);
    auto a = std::from_chars(text.data(), text.data() + text.size(), lib);
    auto b = engine::compat::GeneralFromChars(text.data(), text.data() + text.size(), ours);
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
    if (!std::isnan(lib) || !std::isnan(ours)) {
        EXPECT_EQ(lib, ours) << "'" << text << "'";
    } else {
        EXPECT_EQ(std::signbit(lib), std::signbit(ours)) << "'" << text << "'";
    }
}

// Where it stops, what it refuses and what it leaves untouched matter as
// much as the value: a replay line is checked by where the number ends.
TEST(GeneralFromChars, ReadsAsTheLibraryDoes) {
    const std::vector<std::string> texts = {
        "0", "-0", "1", "-1.5", "0.1", ".5", "5.", "1e5", "1E-5", "1e", "1e+", "1e+3x", "2.5e-3 ", "+1", " 1", "",
        "-", ".", "-.", "abc", "0x1p3", "1.0.0", "123456789012345678901234567890", "1e39", "1e-50", "1e400",
        "-1e400", "1e-400", "4.9e-324", "3.4028235e38", "3.4028236e38", "inf", "-INF", "infinity", "Infinityx",
        "infin", "nan", "-nan", "-NaN(1)", "NaN(123)", "nan(", "nan()", "nan(x y)", "0.000000000000000000000000000000000001",
        "16777217", "9007199254740993", "1e-45", "7e-46", "1.17549435e-38"};
    for (const std::string& t : texts) {
        ExpectSameRead<float>(t);
        ExpectSameRead<double>(t);
    }
}

TEST(GeneralFromChars, ReadsBackEveryShortestText) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        auto bits = static_cast<std::uint32_t>(random());
        float v = std::bit_cast<float>(bits);
        if (!std::isfinite(v)) continue;
        std::string text = Library(v);
        ExpectSameRead<float>(text);
        ExpectSameRead<double>(text);
    }
}

}  // namespace
