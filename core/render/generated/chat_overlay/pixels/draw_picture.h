#pragma once
// Putting a finished picture into the overlay canvas at a floating-point rectangle, with a
// coverage that may change from one canvas row to the next and an optional circular cut; and the
// two timing rules that choose what to draw: an animated picture's frame at a time, and the
// cycle clock with the picture a cycling place shows.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chat/chat_images.h"

namespace tandra::chat_overlay {

struct Canvas8 {
    std::span<uint8_t> pixels;  // width x height x 4, straight alpha
    uint32_t width = 0;
    uint32_t height = 0;
};

struct Picture8 {
    std::span<const uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// The factor of one destination row (an integer from the top of the canvas).
using RowCoverage = std::function<float(int32_t)>;

// Copied pixel for pixel when drawn at its own size at whole pixels and not round; otherwise
// resampled with an area-weighted box filter over premultiplied colour.
void draw_picture(Canvas8 canvas, Picture8 picture, DrawRect rect, const RowCoverage& coverage,
                  bool round);

// The frame of an animated picture at `now` on the overlay clock, so that every copy of one
// emote moves in step.
size_t image_frame_at(const chat::ChatImage& image, int64_t now);

struct CyclePhase {
    uint64_t index = 0;
    float alpha = 1;
};

// A 5200 ms cycle: the old picture fades out over 900 ms, the next fades in over 900 ms, then
// holds.
CyclePhase cycle_phase(int64_t now);

// The address a cycling place shows in this phase; the place is drawn at `phase.alpha`.
const std::string& cycling_pick(const std::vector<std::string>& addresses, CyclePhase phase);

}  // namespace tandra::chat_overlay
