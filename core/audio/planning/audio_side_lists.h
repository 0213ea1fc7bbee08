#pragma once
// The lists the audio control hands the engine beside its inputs: which channels make the VOD
// mix, which application captures keep their level whatever the application's own volume, and
// which sources the avatars can take sound from.

#include <set>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// The id texts of the audible channels (the transitions' own sound among them) that go into the
// recorded broadcast, sorted.
std::vector<std::string> vod_source_ids(const ModelState& state);

// The same with the audible sources already known (`audible_sources`).
std::vector<std::string> vod_source_ids(const ModelState& state, const std::set<Uuid>& audible);

// An application-audio source whose "ignore_app_volume" is the boolean true.
bool keeps_application_level(const Source& source);

// The id texts of the application-audio sources whose "ignore_app_volume" is the boolean true:
// their captures keep their level whatever the application's own volume says.
std::set<std::string> app_volume_ignored_source_ids(const ModelState& state);

struct AvatarSoundSource {
    std::string id;  // the input's id text
    std::string name;
    friend bool operator==(const AvatarSoundSource&, const AvatarSoundSource&) = default;
};

// One entry per plan of a source of the collection, in plan order.
std::vector<AvatarSoundSource> avatar_sound_sources(const std::vector<audio::InputPlan>& plans,
                                                    const ModelState& state);

}  // namespace tandra
