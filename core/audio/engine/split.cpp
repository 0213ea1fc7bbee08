#include "audio/engine/split.h"

#include <algorithm>
#include <cmath>

namespace tandra::audio {

namespace {

std::size_t stem_count(uint64_t stems) {
    return static_cast<std::size_t>(std::clamp<uint64_t>(stems, 1, 8));
}

}  // namespace

std::optional<SplitState> make_split_state(SplitEntry& entry) {
    if (!entry.splitter) {
        return std::nullopt;
    }
    SplitState state;
    state.source = entry.source;
    state.kind = entry.kind;
    state.latency_frames = std::min(entry.latency_frames, max_split_latency_frames);
    state.mode = static_cast<uint8_t>(std::min<uint64_t>(entry.mode, 2));
    state.splitter = std::move(entry.splitter);
    state.stems.assign(stem_count(entry.stems), Block{});
    state.dry.resize(static_cast<std::size_t>(split_total_delay(state)));
    return state;
}

void update_split_state(SplitState& state, SplitEntry& entry) {
    if (entry.splitter) {
        state.splitter = std::move(entry.splitter);
    }
    if (state.stems.size() != stem_count(entry.stems)) {
        state.stems.assign(stem_count(entry.stems), Block{});
    }
    state.kind = entry.kind;
    state.latency_frames = std::min(entry.latency_frames, max_split_latency_frames);
    state.mode = static_cast<uint8_t>(std::min<uint64_t>(entry.mode, 2));
    // A raised latency adds silence at the old end of the dry sound, a lowered one drops its
    // oldest frames.
    state.dry.resize(static_cast<std::size_t>(split_total_delay(state)));
}

uint64_t split_total_delay(const SplitState& state) {
    return std::min(state.latency_frames, max_split_latency_frames) + split_delay_frames;
}

void replace_pending_splits(std::optional<std::vector<SplitEntry>>& pending,
                            std::vector<SplitEntry> next) {
    if (pending) {
        for (SplitEntry& entry : next) {
            if (entry.splitter) {
                continue;
            }
            for (SplitEntry& old : *pending) {
                if (old.source == entry.source && old.kind == entry.kind) {
                    entry.splitter = std::move(old.splitter);  // the pending one is left without
                    break;
                }
            }
        }
    }
    pending = std::move(next);  // splitters not handed on are released with the old list
}

std::vector<SplitState> rebuild_split_map(std::vector<SplitState>& old,
                                          std::vector<SplitEntry>& definitions) {
    std::vector<SplitState> next;
    next.reserve(definitions.size());
    for (SplitEntry& entry : definitions) {
        auto found = std::find_if(old.begin(), old.end(),
                                  [&](const SplitState& s) { return s.source == entry.source; });
        if (found == old.end() || found->kind != entry.kind) {
            if (std::optional<SplitState> made = make_split_state(entry)) {
                next.push_back(std::move(*made));
            }
            continue;
        }
        SplitState state = std::move(*found);
        old.erase(found);
        update_split_state(state, entry);
        next.push_back(std::move(state));
    }
    return next;
}

}  // namespace tandra::audio

namespace tandra::audio {

namespace {

// A splitter is outside code: a sample it leaves that is not finite becomes silence here, as a
// device's samples do on the ring read, so no NaN reaches a track, a bus or the VOD mix.
void silence_non_finite_stems(std::span<Block> stems) {
    for (Block& stem : stems) {
        for (float& sample : stem) {
            if (!std::isfinite(sample)) {
                sample = 0.0f;
            }
        }
    }
}

}  // namespace

void feed_splitter(SplitState& state, const Block& block, std::chrono::nanoseconds time,
                   uint64_t period) {
    using namespace std::chrono_literals;
    ++state.periods_fed;
    if (state.splitter) {
        state.splitter->feed(block, time, period);
    }
    Block dry = block;
    delay_samples(state.dry, dry, static_cast<std::size_t>(split_total_delay(state)));
    if (!state.first_time) {
        state.first_time = time;
    }
    state.last_block_tag = period;
    if (time >= 40ms && time - 40ms >= *state.first_time) {
        if (state.splitter && state.splitter->stems_at(time - 40ms, state.stems)) {
            silence_non_finite_stems(state.stems);
            state.last_produced = period;
            return;
        }
        ++state.misses;
    }
    state.stems[0] = dry;
    for (std::size_t s = 1; s < state.stems.size(); ++s) {
        state.stems[s].fill(0.0f);
    }
}

}  // namespace tandra::audio
