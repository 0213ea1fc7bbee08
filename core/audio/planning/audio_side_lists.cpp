#include "audio/planning/audio_side_lists.h"

#include <algorithm>
#include <optional>

#include "audio/planning/audio_capture_resolution.h"
#include "base/uuid.h"
#include "model/audio/audio_channels.h"
#include "model/audio/imported_app_audio.h"

namespace tandra {

std::vector<std::string> vod_source_ids(const ModelState& state) {
    return vod_source_ids(state, audible_sources(state));
}

std::vector<std::string> vod_source_ids(const ModelState& state, const std::set<Uuid>& audible) {
    const AudioTrackPlan plan = audio_channels(state, audible);
    std::vector<std::string> ids;
    for (const ChannelPlacement& placement : plan.placements) {
        if (placement.to_vod) {
            ids.push_back(uuid_text(placement.id));
        }
    }
    std::ranges::sort(ids);
    return ids;
}

std::set<std::string> app_volume_ignored_source_ids(const ModelState& state) {
    std::set<std::string> ids;
    for (const auto& [id, source] : state.sources) {
        if (keeps_application_level(*source)) {
            ids.insert(uuid_text(id));
        }
    }
    return ids;
}

bool keeps_application_level(const Source& source) {
    return source_captures_application(source) && ignore_app_volume(source);
}

std::vector<AvatarSoundSource> avatar_sound_sources(const std::vector<audio::InputPlan>& plans,
                                                    const ModelState& state) {
    std::vector<AvatarSoundSource> sources;
    for (const audio::InputPlan& plan : plans) {
        const std::optional<Uuid> id = parse_uuid_opt(plan.id);
        const Shared<Source>* source = id ? state.sources.find(*id) : nullptr;
        if (source != nullptr) {
            sources.push_back(AvatarSoundSource{plan.id, std::string((*source)->name.text())});
        }
    }
    return sources;
}

}  // namespace tandra
