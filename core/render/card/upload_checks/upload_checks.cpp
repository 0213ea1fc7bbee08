#include "render/card/upload_checks/upload_checks.h"

#include <algorithm>

namespace tandra::render {

namespace {

bool rect_fits(const DamageRect& rect, const WebPageFrame& frame, uint64_t row_bytes) {
    if (rect.width == 0 || rect.height == 0) {
        return false;
    }
    // Sums in 64 bits: x + width past 32 bits fails instead of wrapping to a small value.
    if (uint64_t{rect.x} + rect.width > frame.width ||
        uint64_t{rect.y} + rect.height > frame.height) {
        return false;
    }
    const uint64_t start = uint64_t{rect.y} * row_bytes + uint64_t{rect.x} * 4;
    const uint64_t end =
        (uint64_t{rect.y} + rect.height - 1) * row_bytes + (uint64_t{rect.x} + rect.width) * 4;
    return end >= start && end <= frame.pixels.size();
}

}  // namespace

std::optional<std::vector<DamageRect>> keep_valid_damage(
    std::optional<std::vector<DamageRect>> damage, const WebPageFrame& frame) {
    if (!damage) {
        return std::nullopt;
    }
    const uint64_t row_bytes = uint64_t{frame.width} * 4;
    const bool all_fit = std::all_of(damage->begin(), damage->end(), [&](const DamageRect& rect) {
        return rect_fits(rect, frame, row_bytes);
    });
    if (!all_fit) {
        return std::nullopt;
    }
    return damage;
}

bool page_frame_complete(const WebPageFrame& frame) {
    // At most (2^32 - 1)^2 x 4, below 2^66: the product is taken in two steps that each fit.
    const uint64_t pixels = uint64_t{frame.width} * frame.height;
    if (pixels > UINT64_MAX / 4) {
        return false;
    }
    return pixels * 4 <= frame.pixels.size();
}

uint64_t damage_upload_bytes(std::span<const DamageRect> damage) {
    uint64_t bytes = 0;
    for (const DamageRect& rect : damage) {
        bytes += uint64_t{rect.width} * rect.height * 4;
    }
    return bytes;
}

}  // namespace tandra::render
