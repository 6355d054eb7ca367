#pragma once
// The game's one uniform random source. Seedable, so the same seed and the
// same inputs always give the same game.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // a .. b - 1; a when a >= b.
    static int Range(int a, int b);
    // a .. b inclusive.
    static float Range(float a, float b);
    // 0 .. 1 inclusive.
    static float value();
    static std::uint32_t NextUInt();
};

}  // namespace engine
