#pragma once
// The audio stems of the viewer mix as the tracks of a Quillet stream: each stem's track name,
// its catalog details and the feed number its sound arrives under (0 for the first, then 100,
// 101 ...), with the sources its own feed taps (none: the program mix).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/audio/mix_track.h"
#include "quillet/session/track_details.h"

namespace tandra::quillet {

struct QuilletAudioTrack {
    std::string name;
    TrackDetails details;
    uint64_t feed = 0;
    std::optional<std::vector<Uuid>> sources;  // none: the program mix
};

// The stem's catalog details field by field: an absent volume is NaN, an absent flag -1.
TrackDetails to_track_meta(const MixTrack& stem);

std::vector<QuilletAudioTrack> quillet_audio_tracks(const std::vector<MixTrack>& stems);

}  // namespace tandra::quillet
