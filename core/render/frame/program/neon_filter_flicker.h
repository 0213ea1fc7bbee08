#pragma once
// The light of a neon tube filter at a frame's time: steady unless the filter flickers, then a
// dip now and again from a flicker seeded by the filter's id, so each tube flickers on its own.

#include <cstdint>
#include <optional>

#include "model/records/sources/source.h"

namespace tandra::clock {

// 1 when neither "flicker_on" nor an idle flicker is set, or without a frame time; otherwise
// within 0 ... 1.
float neon_filter_flicker(const Filter& filter, std::optional<int64_t> time_ms);

}  // namespace tandra::clock
