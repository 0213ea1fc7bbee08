#pragma once
// Any decoded frame as a planes picture: 8-bit layouts as `planes_view` makes them (P010 as
// NV12), and little-endian planar YUV and YUVA of 9, 10, 12 or 16 bits reduced to 8 bits.

#include <cstdint>

#include "media/pictures/planes_picture.h"

namespace tandra {

// Unsupported (nothing) for what neither path takes. Each 16-bit sample `in` of `bits` becomes
// min(255, (in + 2^(bits - 9)) >> (bits - 8)); pictures of 230400 pixels and more are reduced
// in bands of rows on several threads.
PlanesPictureRef frame_to_planes(const AVFrame& frame);

// The threads a reduction of that many pixels runs on, with `available` threads on the machine
// (0: unknown, counted as 4): 1 for fewer than 230400 pixels or one thread, else at most 8.
unsigned reduction_threads(uint64_t pixels, unsigned available);

}  // namespace tandra
