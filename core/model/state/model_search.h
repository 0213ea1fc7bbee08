#pragma once
// Small searches over model data, each in one fixed order. A next search answers the next
// element that passes and moves `position` past it, so calling it until it answers nothing
// collects every element that passes, in order. None changes what it walks.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/records/sources/neon_records.h"

namespace tandra {

// The next id of obs_groups, from `position` on in id order, that still names a scene. Start
// with state.obs_groups.begin().
std::optional<Uuid> next_obs_group_scene(const ModelState& state, IdSet::const_iterator& position);

// The next burst from `position` on that is still within its window: a burst stays for 1000 ms
// after its own end.
std::optional<Burst> next_unexpired_burst(std::span<const Burst> bursts, size_t& position,
                                          int64_t now_ms);

// "us", "uk", "iso", "long", "short", "eu" or "weekday", ASCII capitals counting as small.
bool is_named_date_style(std::string_view text);

}  // namespace tandra
