#pragma once
// The renderer's reasons to draw again as the program clock knows them at a tick: from the
// snapshot (the filters' fades and the filters that move by themselves, a text typing itself in,
// a visualizer showing sound) and from the signals the renderer raises after each frame (an
// ambient tint or an aurora still easing). The clock asks the renderer's own redraw test with
// them, so both answer by one set of rules.
//
// Facts no subsystem hands the clock yet stay empty or false: the pending-work tables (the web
// pages' paints are the renderer's to count, and the tick asks the renderer for them apart), a
// redraw-until time, the still warm-up's pending pictures (the feed that asks sees no renderer),
// busy clip walls and the renderer's own redraw flag. Animated shader effects are among the
// filters that move by themselves.

#include <cstdint>
#include <vector>

#include "clock/animation_signals.h"
#include "model/state/model_state.h"
#include "render/frame/redraw_causes/redraw_causes.h"

namespace tandra::clock {

// Every fade of a source's or a scene's filter, running or not.
std::vector<render::FilterFade> collection_filter_fades(const ModelState& state);

render::RedrawFacts clock_redraw_facts(const ModelState& state, int64_t now_ms,
                                       const AnimationSignals& signals);

}  // namespace tandra::clock
