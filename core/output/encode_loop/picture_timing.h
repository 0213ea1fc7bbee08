#pragma once
// The encode loop's checks of one program picture, and the instant its picture 0 lies at.

#include <chrono>
#include <cstdint>
#include <optional>

namespace tandra::output {

using LoopClock = std::chrono::steady_clock;

// Whether a picture is whole: pixels of at least width x height x 3/2 bytes (NV12, even sizes
// only) or x 4 (RGBA), or no pixels but pictures on the graphics card. Sizes in 64 bits.
bool picture_is_whole(uint64_t pixel_bytes, bool has_card_pictures, bool nv12, uint32_t width,
                      uint32_t height);

// Picture 0's instant, from a picture made at `made_at` with `index`: `index` frame intervals
// earlier (the index's low 32 bits; a numerator below 2 counts as 1), or `made_at` itself when
// that would fall before the clock's origin.
LoopClock::time_point video_epoch_of(LoopClock::time_point made_at, uint64_t index,
                                     uint32_t fps_num, uint32_t fps_den);

}  // namespace tandra::output
