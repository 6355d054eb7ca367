// Prints the number text of a fixed set of floats and doubles, one a line
// between its bits and the bits read back from it, so the wasm build's (our
// own code) can be held against the native build's (the library's to_chars
// and from_chars) with a plain diff.
// Values are made from bits and exact conversions only, so both builds see
// the same ones whatever their maths library does.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/compat/ToChars.h"

namespace {

// BitCast, which Emscripten's libc++ lacks.
template <typename To, typename From> To BitCast(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <typename T, typename Bits> void Print(Bits bits) {
    T value = BitCast<T>(bits);
    char buffer[64];
    auto r = engine::ToChars(buffer, buffer + sizeof buffer, value);
    T back = 0;
    auto read = engine::FromChars(buffer, r.ptr, back);
    int width = static_cast<int>(sizeof(T) * 2);
    std::printf("%0*" PRIx64 " %.*s %0*" PRIx64 " %d\n", width, static_cast<std::uint64_t>(bits),
                static_cast<int>(r.ptr - buffer), buffer, width, static_cast<std::uint64_t>(BitCast<Bits>(back)),
                static_cast<int>(read.ptr - buffer));
}

template <typename T, typename Bits> void PrintAll(int randomCount) {
    constexpr int MANTISSA = sizeof(T) == 4 ? 23 : 52;
    constexpr int EXPONENTS = sizeof(T) == 4 ? 255 : 2047;
    // Every power of two with its neighbours, and its triple.
    for (Bits e = 0; e < EXPONENTS; ++e) {
        Bits p = e << MANTISSA;
        for (Bits b : {p, p - (p > 0), p + 1}) Print<T, Bits>(b);
        Print<T, Bits>(BitCast<Bits>(BitCast<T>(p) * 3));
    }
    // Whole numbers, small and past the mantissa, and small fractions.
    for (long long i = 0; i < 3000; ++i) {
        Print<T, Bits>(BitCast<Bits>(static_cast<T>(i)));
        Print<T, Bits>(BitCast<Bits>(static_cast<T>(i) / 8));
        Print<T, Bits>(BitCast<Bits>(static_cast<T>((1LL << (MANTISSA + 1)) + i * 3)));
        Print<T, Bits>(BitCast<Bits>(static_cast<T>(i * 987654321987LL)));
    }
    // Powers of ten, read correctly rounded by both libraries.
    for (int e = -330; e <= 310; ++e) {
        std::string text = "1e" + std::to_string(e);
        T v = sizeof(T) == 4 ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                             : static_cast<T>(std::strtod(text.c_str(), nullptr));
        Bits b = BitCast<Bits>(v);
        for (Bits n : {b, b - 1, b + 1}) Print<T, Bits>(n);
    }
    std::mt19937_64 random(24);
    for (int i = 0; i < randomCount; ++i) Print<T, Bits>(static_cast<Bits>(random()));
}

}  // namespace

int main() {
    static char buffer[1 << 16];  // one write a line is slow under node
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    PrintAll<float, std::uint32_t>(60000);
    PrintAll<double, std::uint64_t>(60000);
    return 0;
}
