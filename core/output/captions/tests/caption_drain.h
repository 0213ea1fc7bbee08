#pragma once
// Lets the scheduler take every queued item and pair, a frame at a time at 30 frames a second
// from `start`; gives the pairs given and the time after the last frame.

#include <vector>

#include "output/captions/caption_schedule.h"

namespace tandra::output {

struct Drained {
    std::vector<BytePair> pairs;
    double next_time = 0;
};

inline Drained drain_captions(CaptionState& state, double start, int frame_limit = 3000) {
    Drained drained;
    int frame = 0;
    for (; frame < frame_limit &&
           !(state.items.empty() && state.pairs.empty() && !state.line.pending);
         ++frame) {
        if (auto pair = next_caption_pair(state, start + frame / 30.0)) {
            drained.pairs.push_back(*pair);
        }
    }
    drained.next_time = start + frame / 30.0;
    return drained;
}

}  // namespace tandra::output
