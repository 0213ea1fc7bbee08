#pragma once
// How long a wall off screen keeps its players: 5 seconds, on the monotonic clock.

#include <chrono>
#include <optional>

namespace tandra::render::clip_walls {

inline constexpr std::chrono::seconds wall_keep_alive{5};

// A wall not shown whose last shown instant is missing or 5 s or more back is emptied.
bool wall_released(bool shown, std::optional<std::chrono::nanoseconds> last_shown,
                   std::chrono::nanoseconds now);

// Shown less than 5 s ago: such a wall still counts as playing for the frame clock.
bool wall_recently_shown(std::optional<std::chrono::nanoseconds> last_shown,
                         std::chrono::nanoseconds now);

}  // namespace tandra::render::clip_walls
