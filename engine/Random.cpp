/*
 * Draws every random number from one shared 128-bit state, so an extra draw anywhere shifts all
 * later results. Each call takes one step of the generator, except an integer range with nothing
 * to choose from, which takes none.
 */
#include "engine/Random.h"

#include "engine/Statics.h"

namespace engine {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same everywhere.
struct State {
    std::uint32_t s[4];
};
State g_state;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr std::uint64_t kDefaultSeed = 20261223;
// Static storage starts as zeros, and from an all-zero state the generator yields only zeros, so
// it is seeded before first use.
const bool kSeeded = [] {
    Random::InitState(kDefaultSeed);
    return Statics::Register([] { Random::InitState(kDefaultSeed); });
}();
}  // namespace

void Random::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    g_state.s[0] = static_cast<std::uint32_t>(a);
    g_state.s[1] = static_cast<std::uint32_t>(a >> 32);
    g_state.s[2] = static_cast<std::uint32_t>(b);
    g_state.s[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::NextUInt() {
    auto& s = g_state.s;
    std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Scales the 32-bit draw instead of taking a remainder: with a span of 6, a draw of 2147483648
    // picks 3 and the largest draw picks 5, so b is never reached.
    std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(a + static_cast<std::int64_t>(pick));
}

float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace engine
