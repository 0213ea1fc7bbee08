#pragma once
// Acceptance rules for pictures handed to the card. A web page frame comes from another process
// with a list of changed rectangles: the list is used for a partial upload only when every
// rectangle lies inside the frame and inside the bytes actually handed over, otherwise the whole
// frame is uploaded, and that only when its bytes cover width x height pixels. All sums are made
// in 64 bits that can't wrap.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::render {

struct DamageRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const DamageRect&, const DamageRect&) = default;
};

// A web page frame as handed over: 4 bytes a pixel, rows width x 4 bytes apart, packed.
struct WebPageFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<const uint8_t> pixels;
};

// The list as given when every rectangle is non-empty, ends inside the frame (sums that do not
// fit 32 bits fail) and its last byte lies within the pixel data; nothing otherwise. An absent
// list stays absent; an empty one passes.
std::optional<std::vector<DamageRect>> keep_valid_damage(
    std::optional<std::vector<DamageRect>> damage, const WebPageFrame& frame);

// Whether the pixel data holds width x height x 4 bytes, so the whole frame may be read.
bool page_frame_complete(const WebPageFrame& frame);

// The bytes a kept list uploads: width x height x 4 summed over its rectangles (each lies inside
// the frame's data, so no product overflows).
uint64_t damage_upload_bytes(std::span<const DamageRect> damage);

}  // namespace tandra::render
