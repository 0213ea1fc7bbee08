#include "model/edit/audio/catalog_tracks.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "model/edit/audio/audio_route_lists.h"

namespace tandra {
namespace {

bool is_program_or_stem(const MixTrack& track) {
    return track.role == "stem" || track.role == "program";
}


MixerMember mixer_member(const MixTrack& track) {
    return MixerMember{track.track_name,
                       track_label(track),
                       track_in_vod_mix(track),
                       track.default_muted == true,
                       track.kind,
                       track.default_volume.value_or(1.0),
                       track.members.value_or(std::vector<Uuid>{})};
}

}  // namespace

json::Value catalog_track_json(const MixTrack& track) {
    json::Object object{{"track", json::Value(track.track_name)},
                        {"codec", json::Value("opus")},
                        {"sampleRate", json::Value(48000)},
                        {"numberOfChannels", json::Value(2)}};
    const auto text = [&](const char* name, const std::optional<std::string>& value) {
        if (value && !value->empty()) {
            object.emplace(name, json::Value(*value));
        }
    };
    text("displayName", track.display_name);
    text("groupId", track.group_id);
    text("groupName", track.group_name);
    text("sourceId", track.source_id);
    text("audioVisibility", track.audio_visibility);
    text("role", track.role);
    if (track.default_volume) {
        object.emplace("defaultVolume", std::isfinite(*track.default_volume)
                                            ? json::Value(*track.default_volume)
                                            : json::Value(nullptr));
    }
    const auto flag = [&](const char* name, std::optional<bool> value) {
        if (value) {
            object.emplace(name, json::Value(*value));
        }
    };
    flag("defaultMuted", track.default_muted);
    flag("excludeFromVod", track.exclude_from_vod);
    flag("onAir", track.on_air);
    return json::Value(std::move(object));
}

std::string track_label(const MixTrack& track) {
    return track.display_name && !track.display_name->empty() ? *track.display_name
                                                              : track.track_name;
}

bool track_in_vod_mix(const MixTrack& track) {
    if (is_program_or_stem(track) || track.exclude_from_vod == true) {
        return false;
    }
    if (!track.audio_visibility) {
        return true;
    }
    return *track.audio_visibility != "hiddenDropVod" && *track.audio_visibility != "publicDropVod";
}

bool track_offered_to_viewers(const MixTrack& track) {
    if (is_program_or_stem(track)) {
        return false;
    }
    if (!track.audio_visibility) {
        return true;
    }
    const std::string& v = *track.audio_visibility;
    return v != "excludedFromStream" && v != "hiddenKeepVod" && v != "hiddenDropVod";
}

MixerLayout mixer_layout(std::span<const MixTrack> tracks) {
    MixerLayout layout;
    for (const MixTrack& track : tracks) {
        if (!track_offered_to_viewers(track)) {
            continue;
        }
        ++layout.count;
        const std::string id(trim_white_space(track.group_id.value_or("")));
        if (id.empty()) {
            layout.ungrouped.push_back(mixer_member(track));
            continue;
        }
        auto group = std::ranges::find(layout.groups, id, &MixerGroup::id);
        if (group == layout.groups.end()) {
            const std::string name(trim_white_space(track.group_name.value_or("")));
            layout.groups.push_back(MixerGroup{id, name.empty() ? id : name, {}});
            group = layout.groups.end() - 1;
        }
        group->members.push_back(mixer_member(track));
    }
    layout.several = layout.count > 1;
    layout.vod_labels = route_labels(tracks);
    return layout;
}

}  // namespace tandra
