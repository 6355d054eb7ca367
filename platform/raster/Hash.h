#pragma once
// The one quick hash the drawing code sums its frames with (the scene's
// signature, the damage tiles): equal inputs, equal sums, within a run of the
// program. Not for anything kept or sent.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::raster::hash {

constexpr std::uint64_t SEED = 1469598103934665603ull;
constexpr std::uint64_t PRIME = 1099511628211ull;

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * PRIME;
    return h ^ (h >> 29);
}

// Eight bytes at a time, the rest and the length last.
inline std::uint64_t MixBytes(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = Mix(h, w);
    }
    std::uint64_t tail = 0;
    if (n > i) std::memcpy(&tail, p + i, n - i);  // empty data may come with no pointer at all
    return Mix(h, tail ^ n);
}

}  // namespace platform::raster::hash
