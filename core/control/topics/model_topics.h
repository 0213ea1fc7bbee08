#pragma once
// The state topics computed from the project model alone, each built whole from one published
// snapshot: "scenes", "layers", "filters", "sources", "audio", "automations", "audio_groups" and
// "quillet" (the tracks and the viewers' mixer of a Quillet go-live). Every "items" object is keyed
// by id text, so its members come out in ascending byte order of the ids whatever order the model
// keeps. The builders take no locks and ask nothing of the studio, so any controller thread may
// call them at once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_state.h"

namespace tandra::control {

// The topic of that exact name (case counts); null for any other name. `now_ms` is the moment
// timers and clip walls are read at (Unix ms).
json::Value model_topic_state(const ModelState& state, std::string_view topic, int64_t now_ms);
// The same, with the system clock's moment.
json::Value model_topic_state(const ModelState& state, std::string_view topic);

// The eight topic names, in the order the controller builds them after a change.
inline constexpr std::string_view model_topic_names[] = {
    "scenes", "layers", "filters", "audio", "sources", "automations", "audio_groups", "quillet"};

// One scene's entry {"id", "index", "name", "transition", "transition_from"} under its key;
// none when the id names no scene.
std::optional<std::pair<std::string, json::Value>> scene_state_entry(const ModelState& state,
                                                                     uint64_t index,
                                                                     const Uuid& scene);

bool is_scene_id(const ModelState& state, const Uuid& id);

// {"enabled", "id", "name"} of an automation under its key.
std::pair<std::string, json::Value> automation_entry(const Rule& rule);

// {"id", "kind", "members", "name", "send_visibility"} of an audio group under its key; the
// members are the sources whose audio settings name the group, in source order.
std::pair<std::string, json::Value> audio_group_entry(const ModelState& state,
                                                      const AudioGroup& group);

// A timer source's {"duration_ms", "ends_at_ms", "finished", "mode", "running",
// "started_at_ms", "text", "value_ms"} at `now_ms`.
json::Value timer_state_json(const PropertyBag& props, int64_t now_ms);

// A clip wall's {"dim_others", "focus", "folder", "highlight", "moving", "paused", "swaps"} at
// `now_ms`: a paused wall still moves for the 800 ms it takes to ease to a stop.
json::Value clip_wall_state_json(const PropertyBag& props, int64_t now_ms);

// "public", "public_drop_vod", "hidden_keep_vod", "hidden_drop_vod" or "not_sent".
std::string_view audio_visibility_word(AudioVisibility visibility);

}  // namespace tandra::control
