#pragma once
// The main canvas's pictures of a delivered frame offered to the NDI outputs.

#include <vector>

#include "clock/clock_shared.h"
#include "clock/draw_decision.h"

namespace tandra::clock {

struct NdiOffer {
    SharedPicture picture;
    FrameSize size;
};

// Whether the picture is one an output of that size sends: the same size, and a length of
// width × height × 4 (BGRA) or, for even sides, width × height × 3 / 2 (NV12); in 64 bits.
bool ndi_picture_fits(const NdiOffer& offer, uint32_t width, uint32_t height);

// Each NDI output is sent the first picture that fits it; true when one took a picture.
bool ndi_send_pictures(ClockShared& shared, const std::vector<NdiOffer>& offers);

// The tick's NDI work, with the renderer's drawings of single sources and scenes (each under the
// renderer's lock) and the model link's word on whether a scene moves; true when it queued a
// source's picture. Nothing without NDI work.
bool ndi_work_phase(ClockShared& shared, ClockFeed& feed, const TickSnapshot& snapshot,
                    int64_t unix_ms);

}  // namespace tandra::clock
