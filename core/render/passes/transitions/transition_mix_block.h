#pragma once
// The mix pass's record for a running transition at a frame time: the kind's mode and settings
// and its progress, and whether the two pictures trade places (a reversed transition runs from
// the incoming picture back). Progress is eased by the transition's easing or its kind's own.

#include <cstdint>

#include "render/card/shaders/transition_mix_program.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

struct MixBlock {
    TransitionMix mix;
    bool swapped = false;
};

MixBlock transition_mix_block(const RunningTransition& transition, int64_t now_ms, double aspect);

// With its extra picture missing, a track matte cuts at the switch point instead.
void cut_at_switch(MixBlock& block, const RunningTransition& transition, int64_t now_ms);

}  // namespace tandra::render
