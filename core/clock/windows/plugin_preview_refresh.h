#pragma once
// The first step of every tick: each plug-in preview slot that is due takes its preview's latest
// picture from the renderer. A slot is due when it never took one or took one at least 33 ms ago
// (about 30 pictures a second); a fetch that brings nothing, or a picture that does not fill the
// slot's size, leaves the slot due for the next tick.

#include <chrono>

#include "clock/clock_shared.h"

namespace tandra::clock {

inline constexpr std::chrono::nanoseconds plugin_preview_fetch_gap{33'000'000};

// Neither lock is held while the renderer fetches: the slots are copied out first and each
// picture is put back only into a slot that still wants that size.
void refresh_plugin_previews(ClockShared& shared, std::chrono::steady_clock::time_point now);

}  // namespace tandra::clock
