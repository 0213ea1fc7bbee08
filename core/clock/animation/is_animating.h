#pragma once
// Whether a snapshot's picture changes by itself at a moment, so that a preview may skip a
// drawing and the outputs repeat their last frame when it does not. Reads the snapshot and the
// signals other threads raise, the visualizer worker's flag among them; takes no lock and changes
// nothing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "clock/animation/collection_activity.h"
#include "clock/animation_signals.h"
#include "model/state/model_state.h"

namespace tandra::clock {

// The first test that answers yes ends it: the transition, sound and neon signals, an input
// overlay on air with fresh input, new timer or text content, a switcher about to switch, a neon
// sign changing, a moving source on air (`no_picture` tells the sources known to show none, which
// do not count), a layer's move, show or hide, an animated border; then the renderer's redraw
// test with the facts the clock has (clock_redraw_facts.h): a filter's fade or own motion, an
// ambient tint or aurora easing, a typing text, a visualizer showing sound.
bool is_animating(const ModelState& state, int64_t now_ms, const AnimationSignals& signals,
                  const ShowsNoPicture& no_picture = {});

// The same tests in the same order, naming the first that answers yes ("transition running",
// "timer or text not drawn yet", "filter fade", ...) for the log; none when nothing moves.
std::optional<std::string_view> animation_cause(const ModelState& state, int64_t now_ms,
                                                const AnimationSignals& signals,
                                                const ShowsNoPicture& no_picture = {});

}  // namespace tandra::clock
