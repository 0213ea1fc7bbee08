#pragma once
// The audio mixer's channels and the track plan the recording and stem outputs follow: which
// sources make sound, in which order the mixer shows them, which get one of the eight stem
// tracks, which go into the recorded broadcast (the VOD mix) and which only the streamer hears.
// Everything here only reads the state.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/audio_settings.h"
#include "model/state/model_state.h"
#include "model/state/source_facts.h"
#include "model/usage/sort_order.h"  // transitions_channel_id

namespace tandra {

// How many stem tracks a recording has for channels and send groups.
inline constexpr size_t stem_track_count = 8;

// Sources heard on the main canvas or an active one (scenes without audio skipped), with their
// sound not known to be silent, then the live split rows of those sources; in id order.
std::set<Uuid> audible_sources(const ModelState& state);

// Whether a source may be a split row: it has audio settings and a row's settings.
bool may_be_split_row(const Source& source);

// The same with the records of the sources that may be split rows (`may_be_split_row`), as a
// watch of the sources keeps them, so that no walk of every source is needed.
std::set<Uuid> audible_sources(const ModelState& state, const SourceSubset& split_rows);

// Whether some transition the collection uses is a stinger, which plays a sound of its own.
bool transition_has_audio(const ModelState& state);

struct AudioChannel {
    Uuid id;  // the source's, or transitions_channel_id
    std::string name;
    int32_t sort_order = 0;  // below 1: not placed
    uint8_t class_ = 1;      // mixer_group_of_type: 0 audio, 1 other, 2 pages, 3 media
    AudioVisibility visibility = AudioVisibility::public_;
    std::optional<Uuid> group;
    bool stem = true;
    friend bool operator==(const AudioChannel&, const AudioChannel&) = default;
};

enum class ChannelPlacementKind : uint8_t {
    own_stem,       // a stem track of its own
    in_send_group,  // in the track of its send group
    hidden,         // kept out of the public mix
    no_stem_left,   // public, but all stem tracks were handed out
    not_sent,
};

struct ChannelPlacement {
    bool to_vod = false;      // its sound goes into the recorded broadcast
    bool stem_unmet = false;  // asks for a stem it does not get; only when stems are reported
    ChannelPlacementKind kind = ChannelPlacementKind::own_stem;
    Uuid group;  // nil unless in_send_group
    Uuid id;
    friend bool operator==(const ChannelPlacement&, const ChannelPlacement&) = default;
};

struct AudioTrackPlan {
    std::vector<AudioChannel> channels;        // in the mixer's order
    std::vector<ChannelPlacement> placements;  // one per channel, in the same order
    size_t stem_unmet_count = 0;
    friend bool operator==(const AudioTrackPlan&, const AudioTrackPlan&) = default;
};

// A caller's weight for channels that tie on position and class, the heavier first; 0 for ids
// it lacks.
using ChannelRanks = std::map<Uuid, int64_t>;

// One channel per audible source, then the transitions' channel when they have sound; sorted by
// position (unplaced last), class, weight (heavier first) and name in byte order; each placed
// on the tracks.
AudioTrackPlan audio_channels(const ModelState& state, bool report_stems = false,
                              const ChannelRanks& rank = {});

// The same with the audible sources already known (`audible_sources`).
AudioTrackPlan audio_channels(const ModelState& state, const std::set<Uuid>& audible,
                              bool report_stems = false, const ChannelRanks& rank = {});

}  // namespace tandra
