#include "output/captions/caption_schedule.h"

#include <cmath>
#include <utility>

#include "output/captions/caption_sei.h"

namespace tandra::output {
namespace {

bool waiting_on_last_word(const CaptionState& state) {
    return state.items.size() == 1 && state.tentative == 1 && state.hold;
}

bool idle_for_clear(const CaptionState& state, double video_time) {
    return state.showing && state.idle_timeout && state.last_pair_time &&
           video_time - *state.last_pair_time >= *state.idle_timeout;
}

// The pair given now, and what it leaves behind.
BytePair give(CaptionState& state, BytePair pair, double video_time) {
    state.showing = pair != erase_displayed;
    state.last_pair_time = video_time;
    return pair;
}

}  // namespace

std::optional<BytePair> next_caption_pair(CaptionState& state, double video_time) {
    if (!std::isfinite(video_time)) {
        return std::nullopt;
    }
    if (state.last_pair_time && (video_time <= *state.last_pair_time ||
                                 video_time - *state.last_pair_time < caption_pair_spacing)) {
        return std::nullopt;
    }
    while (state.pairs.empty()) {
        if (!state.items.empty()) {
            if (waiting_on_last_word(state)) {
                if (!state.hold_start) {
                    state.hold_start = video_time;
                }
                if (video_time - *state.hold_start < caption_hold_seconds) {
                    if (!state.line.pending) {
                        return std::nullopt;
                    }
                    flush_pending(state.line, state.pairs);
                    continue;
                }
                state.hold = false;
            }
            if (state.items.size() == state.tentative) {
                --state.tentative;
            }
            std::deque<BytePair> made;
            encode_item(state.line, state.items.front(), made);
            state.items.pop_front();
            if (state.items.empty()) {
                flush_pending(state.line, made);
            }
            state.pairs.insert(state.pairs.end(), made.begin(), made.end());
            continue;
        }
        if (state.line.pending) {
            flush_pending(state.line, state.pairs);
            continue;
        }
        if (idle_for_clear(state, video_time)) {
            state.words.clear();
            state.tentative = 0;
            state.committed = 0;
            state.items.emplace_back(std::in_place_type<ClearItem>, 1u);
            return give(state, erase_displayed, video_time);
        }
        return std::nullopt;
    }
    const BytePair pair = state.pairs.front();
    state.pairs.pop_front();
    return give(state, pair, video_time);
}

std::optional<std::vector<uint8_t>> next_caption_nal(CaptionQueue& queue, double video_time) {
    std::optional<BytePair> pair;
    {
        auto state = queue.state.strict();
        pair = next_caption_pair(*state, video_time);
    }
    if (!pair) {
        return std::nullopt;
    }
    return caption_sei_nal(*pair);
}

}  // namespace tandra::output
