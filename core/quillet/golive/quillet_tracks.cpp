#include "quillet/golive/quillet_tracks.h"

#include <limits>

#include "quillet/feeds/stem_numbers.h"

namespace tandra::quillet {
namespace {

int32_t flag(const std::optional<bool>& value) { return value ? (*value ? 1 : 0) : -1; }

}  // namespace

TrackDetails to_track_meta(const MixTrack& stem) {
    TrackDetails details;
    details.default_volume = stem.default_volume.value_or(std::numeric_limits<double>::quiet_NaN());
    details.display_name = stem.display_name;
    details.group_id = stem.group_id;
    details.group_name = stem.group_name;
    details.source_id = stem.source_id;
    details.audio_visibility = stem.audio_visibility;
    details.role = stem.role;
    details.default_muted = flag(stem.default_muted);
    details.exclude_from_vod = flag(stem.exclude_from_vod);
    details.on_air = stem.on_air ? (*stem.on_air ? 1 : 0) : on_air_unset;
    return details;
}

std::vector<QuilletAudioTrack> quillet_audio_tracks(const std::vector<MixTrack>& stems) {
    std::vector<QuilletAudioTrack> tracks;
    for (size_t i = 0; i < stems.size(); ++i) {
        tracks.push_back({stems[i].track_name, to_track_meta(stems[i]), stem_feed_number(i),
                          stems[i].members});
    }
    return tracks;
}

}  // namespace tandra::quillet
