#pragma once
// Splitting filters as the engine keeps them: the definitions callers hand over, the mixer's
// running state of each and the figures it reports.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/engine/block.h"
#include "audio/engine/delay_line.h"

namespace tandra::audio {

// The splitter a definition carries; made by the caller, released through its destructor. It
// runs on the mixer thread, so neither call may block.
class Splitter {
  public:
    virtual ~Splitter() = default;
    // Takes the source's filtered block of the period that starts at `time`.
    virtual void feed(std::span<const float, block_samples> /*block*/,
                      std::chrono::nanoseconds /*time*/, uint64_t /*period*/) {}
    // Fills `stems` with the stems of the sound fed at `time`; false while they are not ready.
    virtual bool stems_at(std::chrono::nanoseconds /*time*/, std::span<Block> /*stems*/) {
        return false;
    }
};

// The fixed delay a splitter's stems come after: 40 ms at 48000 Hz.
inline constexpr uint64_t split_delay_frames = 1920;
// The most latency a definition may add beyond that, 2 s: a larger value is held at it, so that
// no delay line is sized from a number nobody checked.
inline constexpr uint64_t max_split_latency_frames = 96000;

struct SplitEntry {
    std::string source;
    uint64_t kind = 0;
    uint64_t stems = 1;           // the first numeric value: outputs, 1 to 8
    uint64_t latency_frames = 0;  // the second: frames at 48000 Hz beyond the fixed delay
    std::unique_ptr<Splitter> splitter;
    uint64_t mode = 0;  // 0 replaces the source, 1 is its VOD copy, 2 off
};

struct SplitStat {
    std::string source;
    uint64_t kind = 0;
    uint64_t periods_fed = 0;
    uint8_t mode = 0;
    uint64_t misses = 0;

    friend bool operator==(const SplitStat&, const SplitStat&) = default;
};

// The mixer's running state of one splitting filter.
struct SplitState {
    std::string source;
    uint64_t kind = 0;
    uint64_t latency_frames = 0;
    uint8_t mode = 0;
    std::unique_ptr<Splitter> splitter;
    std::vector<Block> stems;  // min(stem count, 8), at least 1
    // The input of the last 1920 frames plus the splitter's latency: what stem 0 plays when the
    // splitter is late.
    DelayLine dry;
    // The stream time of the first block fed; nothing is asked for before it.
    std::optional<std::chrono::nanoseconds> first_time;
    // The period of the last block fed, and of the last one whose stems the splitter delivered
    // in time: the split rows play the stems only in that period, silence while it is late.
    std::optional<uint64_t> last_block_tag;
    std::optional<uint64_t> last_produced;
    uint64_t misses = 0;
    uint64_t periods_fed = 0;
};

// A new state from a definition, or none when it carries no splitter.
std::optional<SplitState> make_split_state(SplitEntry& entry);
// Takes a new definition of the same kind: its splitter when it carries one, new zeroed stems
// when the count changed, and its values; the counters stay.
void update_split_state(SplitState& state, SplitEntry& entry);

// The frames stem 0 lags its source: 1920 (40 ms) plus the splitter's latency.
uint64_t split_total_delay(const SplitState& state);

// Hands the splitter this period's block and asks it for the stems of 40 ms earlier. When they
// are late, stem 0 is the input delayed by the splitter's total delay and the other stems are
// silent, so the source is still heard, and the miss is counted. Nothing is asked for (and no
// miss counted) while the stream time is under 40 ms or 40 ms earlier precedes the first block.
void feed_splitter(SplitState& state, const Block& block, std::chrono::nanoseconds time,
                   uint64_t period);

// Makes `next` the pending list, handing each definition without a splitter the splitter of the
// first pending definition of the same source and kind.
void replace_pending_splits(std::optional<std::vector<SplitEntry>>& pending,
                            std::vector<SplitEntry> next);

// The split map rebuilt from the definitions the mixer took; the states of `old` that were not
// carried over stay in it.
std::vector<SplitState> rebuild_split_map(std::vector<SplitState>& old,
                                          std::vector<SplitEntry>& definitions);

}  // namespace tandra::audio
