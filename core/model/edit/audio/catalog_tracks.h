#pragma once
// The catalog's audio tracks as the service, the viewer-mix dialog and the VOD see them: each
// track as a catalog JSON object, the tracks viewers may mix grouped as a mixer shows them, and
// the labels of the tracks mixed into the VOD.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "json/value.h"
#include "model/audio/mix_track.h"

namespace tandra {

// Members ordered by name, as every JSON object value is.
json::Value catalog_track_json(const MixTrack& track);

// The name a track is shown by: its display name, or its track name when that is absent or empty
// (a send whose group is gone).
std::string track_label(const MixTrack& track);

bool track_in_vod_mix(const MixTrack& track);
bool track_offered_to_viewers(const MixTrack& track);

struct MixerMember {
    std::string track_name;
    std::string label;  // the display name, or the track name when that is missing or empty
    bool in_vod = false;
    bool muted = false;
    MixTrackKind kind = MixTrackKind::source;
    double volume = 1.0;
    std::vector<Uuid> members;
    friend bool operator==(const MixerMember&, const MixerMember&) = default;
};

struct MixerGroup {
    std::string id;    // trimmed
    std::string name;  // trimmed; the id when there is none
    std::vector<MixerMember> members;
    friend bool operator==(const MixerGroup&, const MixerGroup&) = default;
};

struct MixerLayout {
    std::vector<MixerMember> ungrouped;
    std::vector<MixerGroup> groups;  // in order of first appearance
    std::vector<std::string> vod_labels;
    uint32_t count = 0;  // tracks offered to viewers
    bool several = false;
    friend bool operator==(const MixerLayout&, const MixerLayout&) = default;
};

MixerLayout mixer_layout(std::span<const MixTrack> tracks);

}  // namespace tandra
