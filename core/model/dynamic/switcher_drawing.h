#pragma once
// Switchers on the snapshots made for drawing. The member on show is never committed to the model;
// before each frame the program clock and projectors derive it into the switcher's "source"
// property (with "switch_from" and "switch_mix" while a fade runs) on a copy the renderer reads.

#include <cstdint>
#include <optional>
#include <utility>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// The window the program clock asks `any_switcher_moving` about, either side of a frame.
inline constexpr int64_t switcher_motion_window_ms = 70;

// `snapshot` with every switcher's derived properties set for the instant t. When none needs a
// change the very same snapshot comes back, so a frame between switches costs no copy.
Shared<ModelState> apply_switchers(const Shared<ModelState>& snapshot, int64_t t);

// Whether some switcher with members fades at t - window or t + window, or shows a different
// member at the two instants.
bool any_switcher_moving(const ModelState& snapshot, int64_t t, int64_t window_ms);

// The member fading out and the mix of the member on show, when `node` is a switcher of a draw
// snapshot in the middle of a fade; a "switch_mix" of 1.0 or more means no fade.
std::optional<std::pair<Uuid, float>> switcher_crossfade(const Source& node);

}  // namespace tandra
