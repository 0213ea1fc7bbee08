#pragma once
// The durations users type for a countdown's start or an amount of time: a clock ("1:30",
// "1:00:00") or numbers with units ("90m", "1h 30m", "1.5 hours"; a bare number is seconds).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tandra {

// Milliseconds from 0 to 10,000 hours, or none when the text is no such duration.
std::optional<int64_t> parse_timer_duration(std::string_view text);

}  // namespace tandra
