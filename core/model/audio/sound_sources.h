#pragma once
// Selections of sources by their sound, and the rows of the mixer's channel list: which sources
// count, what a channel row holds and how a channel is named, and which layers show a picture
// rather than only sound. All read one state and change nothing.

#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/audio/audio_channels.h"
#include "model/state/model_state.h"

namespace tandra {

// One unsorted row per id whose source exists, in the set's order. Every audible source has
// audio settings; one without them is an internal error.
Result<std::vector<AudioChannel>> audible_channel_rows(const ModelState& state,
                                                       const std::set<Uuid>& audible);

// "Stingers" for the transitions' channel; a source's name, or the empty text for anything else.
std::vector<std::string> channel_display_names(const ModelState& state,
                                               const std::vector<Uuid>& ids);

// Sources with audio settings that belong to no other node, in id order.
std::vector<const Source*> sources_with_sound(const ModelState& state);

// The listed sources that exist and have audio settings, in list order.
std::vector<const Source*> sound_sources_of(const ModelState& state, const std::vector<Uuid>& ids);

// The sources whose audio settings put them in the group, in id order.
std::vector<Uuid> audio_group_member_ids(const ModelState& state, const Uuid& group_id);

// Imported OBS application-sound captures ("obs_id" the text "wasapi_process_output_capture")
// with no "application" yet, in id order.
std::vector<Uuid> unbound_process_captures(const ModelState& state);

// The visible layers that show a picture: nested scenes, and sources other than sound-only
// ("tandra.audio_") ones; a missing source counts as a picture. In the layers' order.
std::vector<const Item*> picture_layers(const ModelState& state, std::span<const Item> layers);

}  // namespace tandra
