#pragma once
// The audio tracks of the Quillet catalog, made from the live planner's mix entries: the stream
// mix first, then one track per own source, send and bucket in the planner's order, then the
// stems.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "model/audio/audio_channels.h"
#include "model/audio/mix_track.h"
#include "model/state/model_state.h"

namespace tandra {

// The transitions' sound, mixed as a source of its own.
inline constexpr std::string_view transition_sound_id_text = "0192f3a0-7a5e-7000-8000-7472616e7369";

// How the planner placed one audible source.
enum class MixEntryKind : uint8_t { own_track, send, hidden_bucket, other_bucket, excluded };

struct MixEntry {
    bool keep = false;  // its sound belongs in the VOD
    bool stem = false;  // it also gets a stem track of its own
    MixEntryKind kind = MixEntryKind::own_track;
    std::optional<Uuid> send;  // the audio group, for `send` only
    Uuid source;
};

// `transition_sound` says whether the transitions' sound is in use; `now_ms` picks the sources
// on air.
std::vector<MixTrack> build_mix_tracks(const ModelState& state, std::span<const MixEntry> entries,
                                       bool transition_sound, int64_t now_ms);

// The live planner's mix: the mixer channels in their order, each with where its sound goes. A
// channel asks for a stem of its own only when `stems` is set and it gets no own track.
std::vector<MixEntry> live_mix_entries(const ModelState& state, bool stems,
                                       const ChannelRanks& rank = {});

// The requested tracks of the catalog as it would be published at `now_ms`, in the order asked;
// names the catalog does not hold are skipped.
std::vector<MixTrack> mix_track_info(const ModelState& state, bool stems,
                                     std::span<const std::string> names, int64_t now_ms);

// The track named `name`, appended from `make()` when the list has none; `source` joins its
// members when it keeps a members list.
template <typename Make>
void add_to_named_track(std::vector<MixTrack>& tracks,
                        std::unordered_map<std::string, size_t>& index, const std::string& name,
                        Make&& make, const Uuid& source) {
    auto [at, added] = index.try_emplace(name, tracks.size());
    if (added) {
        tracks.push_back(make());
    }
    MixTrack& track = tracks[at->second];
    if (track.members) {
        track.members->push_back(source);
    }
}

}  // namespace tandra
