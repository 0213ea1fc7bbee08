#pragma once
// Lists drawn from the audio routing plans: the sources a Quillet plan keeps out of everything
// published, the labels of the catalog tracks mixed into the VOD, and one description row per
// mixer channel of a track plan. Like the other selection lists they read their inputs, keep
// their order and never fail.

#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/audio/audio_channels.h"
#include "model/edit/audio/audio_route.h"
#include "model/audio/mix_track.h"
#include "model/edit/audio/mix_tracks.h"
#include "model/state/model_state.h"

namespace tandra {

// The sources of the entries placed as excluded, in entry order.
std::vector<Uuid> route_ids_of_kind_4(std::span<const MixEntry> entries);

// The label of every track mixed into the VOD (`track_in_vod_mix`), in order: its display name,
// or its track name when it has none (or an empty one).
std::vector<std::string> route_labels(std::span<const MixTrack> tracks);

// One row per placement, in order. The transitions' channel is described from the collection's
// transition sound; a source channel as `source_audio_route` describes it, skipped when that
// gives nothing. Every row names the send group the placement puts the channel in, when that
// group still exists, and no group otherwise.
std::vector<AudioRoute> route_descriptions(const ModelState& state,
                                           std::span<const ChannelPlacement> placements);

}  // namespace tandra
