#pragma once
// How a running transition's progress is shaped: the easing it carries, or its kind's own, a
// reversed transition running back from the incoming picture, and the slide and swipe
// directions.

#include <array>
#include <cstdint>
#include <optional>

#include "model/records/values/easing.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

// The byte a running transition keeps for its easing: 0 when it has none of its own (its kind's
// applies), else 1 + curve × 3 + mode.
uint8_t transition_easing_byte(const Easing& easing);
// None for 0 and for a byte past the last curve.
std::optional<Easing> transition_easing_of(uint8_t byte);

// Without one of its own: slide, swipe, effect and shader ease cubic in and out; move by its
// glide (linear when it has none); every other kind linear.
Easing default_transition_easing(const TransitionStyle& kind);

// Cut, stinger, move and layer by layer never run backwards.
bool reversible_transition(const TransitionStyle& kind);

struct EasedProgress {
    bool reversed = false;
    double progress = 0;
    friend bool operator==(const EasedProgress&, const EasedProgress&) = default;
};

// The linear progress eased (a stinger's video progress is not), then 1 minus it when reversed.
EasedProgress eased_transition_progress(const RunningTransition& transition, int64_t now_ms);

// Left (−1, 0), right (1, 0), up (0, −1), down (0, 1); a number past the last reads as left.
std::array<float, 2> transition_direction(uint8_t direction);

}  // namespace tandra::render
