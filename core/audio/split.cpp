#include "audio/split.h"

#include <algorithm>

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
    state.latency_frames = entry.latency_frames;
    state.mode = static_cast<uint8_t>(std::min<uint64_t>(entry.mode, 2));
    state.splitter = std::move(entry.splitter);
    state.stems.assign(stem_count(entry.stems), Block{});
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
    state.latency_frames = entry.latency_frames;
    state.mode = static_cast<uint8_t>(std::min<uint64_t>(entry.mode, 2));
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
