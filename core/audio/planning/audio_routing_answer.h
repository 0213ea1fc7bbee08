#pragma once
// What the mixer reads of the viewers' audio routing: the routing plan of the collection as a
// generic value (one route per mixer channel, the sliders and stems used) with the separate VOD
// track's members beside it.

#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

// {"routes","sliders_used","stems","twitch_vod":{"empty","excluded","identical","sources"}}:
// the track plan of `state` (stems counted when `stems`), each object's members in byte order.
// "sources" holds the id texts of the channels in the VOD, "excluded" the names of those left
// out, both sorted.
json::Value audio_routing_value(const ModelState& state, bool stems);

}  // namespace tandra
