#pragma once
// 64-bit size arithmetic that reports overflow instead of wrapping.

#include <cstdint>
#include <optional>

namespace tandra::gpu {

inline std::optional<uint64_t> checked_mul(uint64_t a, uint64_t b) {
    uint64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

inline std::optional<uint64_t> checked_add(uint64_t a, uint64_t b) {
    uint64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace tandra::gpu
