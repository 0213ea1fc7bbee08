#pragma once
// What the mixer reads of the viewers' audio routing: the routing plan of the collection as a
// generic value (one route per mixer channel, the sliders and stems used) with the separate VOD
// track's members beside it; and the set-up rows of the streaming service's audio dialog.

#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/edit/audio/audio_route.h"
#include "model/state/model_state.h"

namespace tandra {

// {"routes","sliders_used","stems","twitch_vod":{"empty","excluded","identical","sources"}}:
// the track plan of `state` (stems counted when `stems`), each object's members in byte order.
// "sources" holds the id texts of the channels in the VOD, "excluded" the names of those left
// out, both sorted.
json::Value audio_routing_value(const ModelState& state, bool stems);

// The streaming service's set-up rows, one per mixer channel in channel order, each with the
// name of the send its source is heard in.
std::vector<AudioRoute> audio_setup_rows(const ModelState& state);
// The row of one channel; none for an id that is not an audible channel.
std::optional<AudioRoute> audio_setup_row(const ModelState& state, const Uuid& channel);

}  // namespace tandra
