#pragma once
// A neon sign's timeline: its stored runs (ignite, power down) and light-up bursts, how a new one
// is queued behind what already plays, and whether the sign can change between two frames.
// Everything that lights or darkens the sign keeps a second clear of everything else (runs,
// bursts, stutters, light-ups), which keeps the sign photosensitive-safe by construction.
// Times are Unix milliseconds.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "model/records/sources/neon_records.h"
#include "model/neon/neon_settings.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The gap every flash, run and burst keeps from the next.
inline constexpr int64_t neon_spacing_ms = 1000;
// The dark beat an ignite of a lit sign starts with.
inline constexpr uint32_t neon_dark_beat_ms = 450;

// "neon_runs" and "neon_bursts": an opaque JSON array of records, oldest first. Anything else,
// or one bad element, reads as an empty list (a lit sign without bursts).
std::vector<Run> read_neon_runs(const PropertyBag& props);
std::vector<Burst> read_neon_bursts(const PropertyBag& props);
Value runs_to_value(std::span<const Run> runs);
Value bursts_to_value(std::span<const Burst> bursts);

// The run with the greatest at_ms at or before `now` (the later one in the list on a tie).
const Run* latest_run_at(std::span<const Run> runs, int64_t now);
// The run with the least at_ms after `now` (the earlier one in the list on a tie).
const Run* next_run_after(std::span<const Run> runs, int64_t now);
// at_ms + ms, saturating.
int64_t run_end(const Run& run);
int64_t burst_end(const Burst& burst);

// Whether a flash from `start` to `end` keeps a second clear of every burst, which lights the
// sign by itself.
bool flash_clear_of_bursts(int64_t start, int64_t end, std::span<const Burst> bursts);

// The list with `op` added behind what plays (at most the previous last run and the new one), or
// none when there is nothing to do. Asking for the other op while a run is queued cancels it.
std::optional<std::vector<Run>> add_neon_run(std::span<const Run> runs,
                                             std::span<const Burst> bursts, NeonOp op, int64_t now,
                                             const NeonSettings& settings, uint64_t seed);

// The request's colour (none: the sign's light-up colours) or the reason it is refused.
Result<std::optional<ColorTriple>> check_burst_request(int64_t parts,
                                                       std::optional<std::string_view> color,
                                                       int64_t ms);

// The list with a new burst queued behind what plays, or none when it is dropped: while the sign
// is out or going out, or when six already wait.
std::optional<std::vector<Burst>> add_neon_burst(std::span<const Run> runs,
                                                 std::span<const Burst> bursts, int64_t now,
                                                 uint32_t parts, std::optional<ColorTriple> color,
                                                 uint32_t ms, const NeonSettings& settings,
                                                 uint64_t seed);

// The latest end of a stutter or light-up that has started by `now` and ended less than a second
// before it; an event's length is its phases rounded half away from zero.
std::optional<int64_t> flash_end_near(const NeonSettings& settings, uint64_t seed, int64_t now);

// Whether the sign can look different from one frame to the next at `t`; when false it may be
// drawn once and reused.
bool neon_is_animating(const NeonSettings& settings, std::span<const Run> runs,
                       std::span<const Burst> bursts, int64_t t);

}  // namespace tandra
