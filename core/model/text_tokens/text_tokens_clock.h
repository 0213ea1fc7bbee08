#pragma once
// Reading the local clock for on-screen dates and times. The clock and the time zone can be
// handed in, so a reading is reproducible in tests and replays.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/clock.h"
#include "model/text_tokens/text_tokens_format.h"

namespace tandra {

// The wall-clock instant (ms since 1970) in the time zone with this IANA id
// ("Europe/Berlin"), cut to whole seconds; nothing for a zone the time-zone data does not know.
std::optional<LocalTime> local_time_in_zone(int64_t unix_ms, std::string_view zone_id);

// The clock's current time in the system's current time zone, cut to whole seconds.
LocalTime local_now(const Clock& clock = system_clock());

}  // namespace tandra
