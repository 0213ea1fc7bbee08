#pragma once
// Which output groups take this tick's frame, and at which sizes the main canvas must be drawn
// for them.

#include <cstdint>
#include <memory>
#include <vector>

#include "clock/clock_shared.h"

namespace tandra::clock {

inline constexpr uint8_t main_canvas_byte = 0;
inline constexpr uint8_t vertical_canvas_byte = 1;

// The further destinations' groups on one canvas, in list order; a group listed twice comes once.
std::vector<std::shared_ptr<GroupSlot>> groups_for_canvas(ClockShared& shared, uint8_t canvas);

// The sizes the main canvas's due groups need, asked in the order recording, stream group,
// replay, further groups; each width × height once, in the order found.
std::vector<FrameSize> due_output_sizes(ClockShared& shared, const TickSnapshot& snapshot,
                                        uint64_t frame_no);

}  // namespace tandra::clock
