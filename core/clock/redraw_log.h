#pragma once
// Why the clock goes on drawing a collection that did not change: while it does, the cause the
// animation test named is written to the log once a second, as a debug line. Debug lines are
// written only while asked for (`TANDRA_DEBUG_REDRAW=1` in the environment, or a test's switch).

#include <cstdint>
#include <optional>
#include <string_view>

#include "clock/grid/grid_time.h"

namespace tandra::clock {

struct ClockShared;
struct TickSnapshot;

inline constexpr std::string_view redraw_debug_variable = "TANDRA_DEBUG_REDRAW";
inline constexpr uint64_t redraw_note_interval_ns = 1'000'000'000;

// What the last ticks drew: the collection's marker, and when a redraw's cause was last written.
struct RedrawNote {
    std::optional<uint64_t> drawn_marker;
    std::optional<GridInstant> written;
};

// Whether the environment asks for the debug lines: the variable reads "1" (white space around it
// ignored).
bool redraw_debug_asked();

// After a tick that drew (`drew`) or did not: when it drew the collection of the tick before
// without a change and the debug lines are on, writes "[debug] [redraw] drawn again without a
// change: <cause>" at most once a second of `now`.
void note_redraw(ClockShared& shared, const TickSnapshot& snapshot, bool drew, GridInstant now);

}  // namespace tandra::clock
