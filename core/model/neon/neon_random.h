#pragma once
// The arithmetic every seeded decision of a neon sign is made with. Each decision is
// u(mix(key + n * golden)) for its own key and a small draw number n, so any frame can recompute
// any decision without keeping a generator between frames; all of it wraps modulo 2^64.

#include <cstdint>

namespace tandra::neon {

inline constexpr uint64_t golden = 0x9e3779b97f4a7c15;

// The SplitMix64 finaliser.
constexpr uint64_t mix(uint64_t z) {
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9;
    z ^= z >> 27;
    z *= 0x94d049bb133111eb;
    z ^= z >> 31;
    return z;
}

// The n-th output of a SplitMix64 generator started at `key`.
constexpr uint64_t draw(uint64_t key, uint64_t n) {
    return mix(key + n * golden);
}

// [0, 1) from the top 53 bits: exact in a double.
constexpr double unit(uint64_t v) {
    return static_cast<double>(v >> 11) * 0x1p-53;
}

constexpr double unit_draw(uint64_t key, uint64_t n) {
    return unit(draw(key, n));
}

// smoothstep on 0..1; anything below 0, and NaN, counts as 0.
constexpr double smooth(double x) {
    const double t = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
    return t * t * (3.0 - 2.0 * t);
}

constexpr float smooth(float x) {
    const float t = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    return t * t * (3.0f - 2.0f * t);
}

// Slot numbers and hour phases count back from 1970 too, so both round toward minus infinity.
constexpr int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int64_t floor_mod(int64_t a, int64_t b) {
    return a - floor_div(a, b) * b;
}

}  // namespace tandra::neon
