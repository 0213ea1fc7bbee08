#pragma once
// The hashes behind a switcher's random and shuffled orders and its random manual step. They are
// fixed functions of the switcher's id and a step number, so every thread that evaluates the same
// snapshot at the same instant picks the same member. All arithmetic wraps.

#include <bit>
#include <cstdint>

#include "base/uuid.h"

namespace tandra {

inline constexpr uint64_t switcher_golden = 0x9e3779b97f4a7c15;

constexpr uint64_t mix64(uint64_t x) {
    x ^= x >> 31;
    x *= 0xbf58476d1ce4e5b9;
    x ^= x >> 27;
    x *= 0x94d049bb133111eb;
    x ^= x >> 31;
    return x;
}

// The id's two big-endian halves, the first turned left by 29 bits, XORed together.
constexpr uint64_t switcher_seed(const Uuid& id) {
    uint64_t hi = 0;
    uint64_t lo = 0;
    for (int i = 0; i < 8; ++i) {
        hi = (hi << 8) | id.bytes[i];
        lo = (lo << 8) | id.bytes[i + 8];
    }
    return std::rotl(hi, 29) ^ lo;
}

// H1 and H2 of step k, k taken as its two's-complement bits.
constexpr uint64_t switcher_h1(uint64_t seed, int64_t k) {
    return mix64(seed ^ (static_cast<uint64_t>(k) * switcher_golden));
}
constexpr uint64_t switcher_h2(uint64_t seed, int64_t k) {
    return mix64(seed ^ (~static_cast<uint64_t>(k) * switcher_golden));
}

}  // namespace tandra
