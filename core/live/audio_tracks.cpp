#include "live/audio_tracks.h"

namespace tandra::live {

uint64_t sound_track_of(const TrackMix& mix) {
    return mix.vod_safe ? vod_mix_sound_track : mix.mixer_track;
}

std::vector<TrackPair> audio_track_pairs(const std::vector<GoLiveAudioTrack>& tracks) {
    std::vector<TrackPair> pairs;
    pairs.reserve(tracks.size());
    for (const GoLiveAudioTrack& track : tracks) {
        pairs.emplace_back(track.name, track.display_name.value_or(""));
    }
    return pairs;
}

std::vector<std::string> audio_track_names(const std::vector<GoLiveAudioTrack>& tracks) {
    std::vector<std::string> names;
    names.reserve(tracks.size());
    for (const GoLiveAudioTrack& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

std::vector<NumberedAudioTrack> numbered_audio_tracks(const std::vector<GoLiveAudioTrack>& tracks) {
    std::vector<NumberedAudioTrack> numbered;
    numbered.reserve(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        numbered.push_back(NumberedAudioTrack{tracks[i].name, sound_track_of(tracks[i].mix),
                                              audio_track_number(i), tracks[i].kbps});
    }
    return numbered;
}

json::Value name_display_list(const std::vector<TrackPair>& pairs) {
    json::Array list;
    list.reserve(pairs.size());
    for (const auto& [name, display] : pairs) {
        list.push_back(json::Value(json::Object{
            {"display_name", json::Value(display)},
            {"name", json::Value(name)},
        }));
    }
    return json::Value(std::move(list));
}

std::vector<GoLiveAudioTrack> stream_audio_tracks(const std::vector<uint64_t>& sound_tracks,
                                                  uint32_t kbps) {
    std::vector<GoLiveAudioTrack> tracks;
    const std::vector<uint64_t> taken = sound_tracks.empty() ? std::vector<uint64_t>{0} : sound_tracks;
    for (const uint64_t sound : taken) {
        GoLiveAudioTrack track;
        track.kbps = kbps;
        if (sound == vod_mix_sound_track) {
            track.name = "VOD";
            track.display_name = "VOD-safe mix";
            track.mix = TrackMix{0, true};
        } else {
            track.name = "Track " + std::to_string(sound + 1);
            track.mix = TrackMix{sound, false};
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}  // namespace tandra::live
