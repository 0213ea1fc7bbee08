#pragma once
// A drawn BGRA frame turned into the virtual camera's packed 4:2:2 form (Y0 U Y1 V, two bytes a
// pixel) on the processor, for a renderer that does not make the camera's picture on the card.
// BT.709 in limited range, the colours cameras of HD sizes are read with; each pair of pixels
// shares the average of their colours.

#include <cstdint>
#include <vector>

#include "base/error.h"
#include "clock/program_source.h"

namespace tandra::clock {

// An error for a frame whose rows cannot be packed or whose width is odd (pairs of pixels).
Result<std::vector<uint8_t>> yuyv_from_bgra(const DrawnFrame& frame);

}  // namespace tandra::clock
