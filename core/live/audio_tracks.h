#pragma once
// The audio tracks a going-live job sends: each track's definition (its name, the name shown for
// it, where its sound comes from and the bitrate it is encoded at), and the three lists the job
// and the live status need of them: (name, display name) pairs, plain names, and numbered
// entries (0 for the first track, then 100, 101 ...). The pairs are what the live status shows
// under "audio_tracks".

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra::live {

// The sound track number that stands for the VOD-safe mix in an encode (and on a push's wire).
inline constexpr uint64_t vod_mix_sound_track = 99;

// Where a track's sound comes from: a track of the audio engine's mix (0 is the program mix),
// or the VOD-safe mix.
struct TrackMix {
    uint64_t mixer_track = 0;
    bool vod_safe = false;
    friend bool operator==(const TrackMix&, const TrackMix&) = default;
};

struct GoLiveAudioTrack {
    std::string name;
    std::optional<std::string> display_name{};
    TrackMix mix{};
    uint32_t kbps = 0;  // carried along unchanged
    friend bool operator==(const GoLiveAudioTrack&, const GoLiveAudioTrack&) = default;
};

// (name, display name); the display name is empty when the track has none.
using TrackPair = std::pair<std::string, std::string>;

struct NumberedAudioTrack {
    std::string name;
    uint64_t sound_track = 0;  // the encode's sound track its mix arrives under
    uint64_t number = 0;       // 0 for the first track, then 100, 101 ...
    uint32_t kbps = 0;
    friend bool operator==(const NumberedAudioTrack&, const NumberedAudioTrack&) = default;
};

// The encode's sound track a mix arrives under: its mixer track, or 99 for the VOD-safe mix.
uint64_t sound_track_of(const TrackMix& mix);

// The number of the track at `position` of its list: 0 for the first, position + 99 after.
inline constexpr uint64_t audio_track_number(size_t position) {
    return position == 0 ? 0 : 99 + position;
}

std::vector<TrackPair> audio_track_pairs(const std::vector<GoLiveAudioTrack>& tracks);
std::vector<std::string> audio_track_names(const std::vector<GoLiveAudioTrack>& tracks);
std::vector<NumberedAudioTrack> numbered_audio_tracks(const std::vector<GoLiveAudioTrack>& tracks);
// [{"display_name","name"}, ...] in list order; a missing display name is "", never null.
json::Value name_display_list(const std::vector<TrackPair>& pairs);

// The bitrates the output engine encodes a stream's sound at, kbit/s: a push's AAC tracks, a WHIP
// publication's Opus feed.
inline constexpr uint32_t push_sound_kbps = 192;
inline constexpr uint32_t whip_sound_kbps = 128;
// A layered publication's (Quillet's) Opus track of each stem.
inline constexpr uint32_t layer_sound_kbps = 96;

// The tracks a stream of an encode taking these sound tracks sends, each at `kbps`: the program
// mix (mixer track 0) as "Track 1", mixer track n as "Track n+1", the VOD-safe mix as "VOD" shown
// as "VOD-safe mix"; an empty list stands for the program mix alone.
std::vector<GoLiveAudioTrack> stream_audio_tracks(const std::vector<uint64_t>& sound_tracks,
                                                  uint32_t kbps);

}  // namespace tandra::live
