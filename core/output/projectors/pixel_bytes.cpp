#include "output/projectors/pixel_bytes.h"

namespace tandra {

std::optional<uint64_t> pixel_bytes(uint64_t width, uint64_t height, uint64_t count, uint64_t cap) {
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(width, height, &bytes) ||
        __builtin_mul_overflow(bytes, count, &bytes) ||
        __builtin_mul_overflow(bytes, uint64_t{4}, &bytes) || bytes > cap) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tandra
