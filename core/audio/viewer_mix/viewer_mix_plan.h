#pragma once
// The viewer-mix plan: what a stream over Quillet would carry with these settings, from the
// collection as it stands: the audio tracks (the stream mix, the sources, sends, buckets and
// stems viewers can mix), the mixer layout viewers would meet, the routes of the mixer's
// channels, the transitions' channel and the video renditions of the quality ladder with their
// bitrates. Reads the snapshot only.

#include <cstdint>
#include <optional>

#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

inline constexpr uint64_t viewer_slider_limit = 8;

// {"bitrate","has_stinger","mixer","qualities","routes","rungs","slider_limit","sliders_used",
// "stems","tracks","transition_visibility","transitions_id"}. `most_rungs` 1 to 4 (0 counts as
// 1); `custom_kbps` none: automatic, else an already clamped top-rung bitrate.
json::Value viewer_mix_plan(const ModelState& state, bool cutter_plus, uint32_t most_rungs,
                            std::optional<uint32_t> custom_kbps);

}  // namespace tandra
