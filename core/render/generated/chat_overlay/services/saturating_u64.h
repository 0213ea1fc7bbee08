#pragma once
// Unsigned 64-bit products and sums held at the largest value instead of wrapping: sizes that
// settings or files give can make them overflow.

#include <cstdint>
#include <limits>

namespace tandra::chat_overlay {

inline uint64_t saturating_mul_u64(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<uint64_t>::max() : r;
}

inline uint64_t saturating_add_u64(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? std::numeric_limits<uint64_t>::max() : r;
}

}  // namespace tandra::chat_overlay
