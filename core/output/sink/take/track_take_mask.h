#pragma once
// Which of the engine's encoded tracks an output takes: one byte per track, in track order, 1
// when the track goes to the output's sinks and 0 when not. The main video always goes; further
// video goes with the Opus selections; AAC and Opus tracks go by the output's audio selection,
// the current audio id and the output's id lists.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "output/encode_setup/encode_loop.h"

namespace tandra::output {

// The five audio selections of an output, in their fixed order.
struct EveryAacTrack {};       // 0: every AAC track (track 99 unless excluded)
struct CurrentAacTrack {};     // 1: the AAC tracks of the current audio
struct VodSafeAac {            // 2: the current audio, and track 99 for the VOD copy
    uint64_t vod_id = 0;
};
struct CurrentOpusTrack {};    // 3: the main and further video, the current audio as Opus
struct ListedOpusTracks {      // 4: the main and further video, the listed Opus tracks
    std::vector<uint64_t> ids;
};
using AudioSelection =
    std::variant<EveryAacTrack, CurrentAacTrack, VodSafeAac, CurrentOpusTrack, ListedOpusTracks>;

// Appends one byte per track to `mask`. `current_id`: the audio now on air; `exclusion_ids`: the
// ids the engine collected for the output; `inclusion_ids`: the list variant 4 carries.
void track_take_mask(std::span<const PipelineStream> tracks, const AudioSelection& selection,
                     std::optional<uint64_t> current_id, std::span<const uint64_t> exclusion_ids,
                     std::span<const uint64_t> inclusion_ids, std::vector<uint8_t>& mask);

}  // namespace tandra::output
