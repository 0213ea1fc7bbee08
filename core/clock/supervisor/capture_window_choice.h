#pragma once
// Which open window a window capture's saved target picks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tandra {

// `scores` has one score per open window in list order (0: an exact match). The first exact
// match wins at once; otherwise the lowest score, the first of equals. None without windows.
std::optional<size_t> choose_capture_window(std::span<const uint32_t> scores);

}  // namespace tandra
