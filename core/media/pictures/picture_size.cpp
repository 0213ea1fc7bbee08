#include "media/pictures/picture_size.h"

namespace tandra {

bool picture_sides_fit(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= max_picture_side && height <= max_picture_side;
}

std::optional<uint64_t> checked_plane_bytes(int64_t stride, int64_t rows) {
    if (rows < 0 || stride == INT64_MIN) {
        return std::nullopt;
    }
    const uint64_t width = static_cast<uint64_t>(stride < 0 ? -stride : stride);
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(width, static_cast<uint64_t>(rows), &bytes) ||
        bytes > max_picture_bytes) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<uint64_t> checked_rgba_bytes(int64_t width, int64_t height) {
    if (!picture_sides_fit(width, height)) {
        return std::nullopt;
    }
    return checked_plane_bytes(width * 4, height);
}

}  // namespace tandra
