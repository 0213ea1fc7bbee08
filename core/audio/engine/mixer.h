#pragma once
// The mixer's period: every configured source read, run through its chain and mixed into six
// tracks and four monitor buses, and every registered consumer served. `mix_period` is the whole
// step; the mixer thread only paces it on absolute deadlines.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/engine/block.h"
#include "audio/engine/mixer_source.h"

namespace tandra::audio {

// What the mixer gives up during a period, destroyed later on another thread: replaced chains,
// dropped sources and spent input lists.
struct Retired {
    std::vector<MixerSource> sources;
    std::vector<FilterChain> chains;
    std::vector<MixerInputList> lists;
    std::vector<SplitState> splits;
    std::vector<SplitEntry> split_definitions;

    bool empty() const {
        return sources.empty() && chains.empty() && lists.empty() && splits.empty() &&
               split_definitions.empty();
    }
};

struct KeyedBlock {
    const std::string* source;
    SharedBlock block;
};

// A source's block for the VOD mix that comes later than the others: a splitter's output.
struct VodBlock {
    const std::string* source;
    SharedBlock block;
    uint64_t latency = 0;  // frames
};

struct MixerState {
    MixerState(AudioShared& shared, RingRegistry& rings, RingRegistry* application_rings,
               std::chrono::nanoseconds start);

    AudioShared& shared;
    RingRegistry& rings;
    RingRegistry* application_rings;

    std::vector<MixerSource> sources;
    std::vector<SplitState> splits;  // in the order of the definitions
    std::array<Block, 6> tracks{};
    uint32_t filled_tracks = 0;  // bit t: a source heard on track t had no sound in time
    std::array<Block, 4> buses{};
    uint64_t index = 0;
    std::chrono::nanoseconds start;

    BlockPool pool;
    std::vector<float> scratch;
    Retired retired;
    Sender<Retired> disposal;  // where `retired` goes after the period; unset: kept in place

    // Per-period collections, kept to reuse their storage.
    std::vector<std::size_t> order;
    std::vector<KeyedBlock> clean;
    std::vector<KeyedBlock> filtered;
    std::vector<KeyedBlock> on_air;
    std::vector<KeyedBlock> members;
    std::vector<VodBlock> vod;
    std::vector<std::string> tap_members;
    // The VOD mix's delay lines: one for the sources without a late block, one per late source.
    DelayLine vod_base;
    std::map<std::string, DelayLine, std::less<>> vod_alignment;
    std::vector<std::vector<std::string>> member_lists;
    std::vector<SourceLevels> levels;
    std::size_t levels_used = 0;
};

// How long one period of the mixer is.
inline constexpr std::chrono::nanoseconds mix_period_length = std::chrono::milliseconds(10);

// The deadline of period `index`: start + index x 10 ms.
std::chrono::nanoseconds period_deadline(const MixerState& state);
// The time stamped on the period's blocks: 10 ms before the deadline, never before zero.
std::chrono::nanoseconds period_start_time(std::chrono::nanoseconds start, uint64_t index);

// One period. `messages` are the input lists that arrived since the last period, oldest first;
// `now` is the monotonic time at the top of the period. Increases the period index.
void mix_period(MixerState& state, std::vector<MixerInputList>& messages,
                std::chrono::nanoseconds now);

// Drops the cues played to the end of their sound (an odd last value is no frame), keeping the
// others in order.
void retain_unfinished_cues(std::vector<Cue>& cues);

// The on-air fade the merge starts when `on_air`, `on_air_fade_ms` or `on_air_level` changes:
// from the gain now to the level (0 off air), as long as the distance takes at the fade's pace.
void start_on_air_fade(MixerSource& source);

// The VOD mix of this period over `sources`: the plain blocks held back to the latest late
// block, each late block held back by what it lacks of that. Moves `time` back by the latency.
SharedBlock make_vod_mix(MixerState& state, const std::vector<std::string>& sources,
                         std::chrono::nanoseconds& time);

// Runs one source through its chain (sync offset, filters, fader, pan, mono, fade, sends,
// tracks, meters) and appends its levels. Reads `state.sources` for sidechains.
void process_source(MixerState& state, std::size_t which, std::chrono::nanoseconds time);

}  // namespace tandra::audio
