#pragma once
// Which sources are on air from one audio cycle to the next, and the fade each one's last change
// used: the picture's transition when the program scene changed, else the layer's own reveal.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra {

struct OnAirTracking {
    // (canvas, program scene) as of the previous cycle; none before the first.
    std::optional<std::vector<std::pair<Uuid, Uuid>>> program_pairs;
    std::set<Uuid> on_air;
    std::map<Uuid, uint32_t> fades;  // the fade of each source's last change, in ms
};

// How loud a source of a running transition is to be by the next cycle, and the fade's pace
// that gets it there from where it is now in `step`: the gain follows the transition's curve
// in straight pieces, one per cycle.
struct TransitionLevel {
    float level = 1;
    uint32_t fade_ms = 0;  // the ms one whole unit of gain takes; 0 when the level stays
    friend bool operator==(const TransitionLevel&, const TransitionLevel&) = default;
};

struct OnAirCycle {
    std::set<Uuid> on_air;
    uint32_t main_fade_ms = 0;  // the main canvas's transition into its program scene; 0 for a cut
    // The sources of the main canvas's running transition, weighed by its sound; they are heard
    // by these in place of `on_air` and the fades.
    std::map<Uuid, TransitionLevel> transition_levels;
};

// Heard on air at `now_ms` (wall-clock ms since 1970): the program scenes of active canvases,
// nested scenes and timed layers included. The first cycle records no fades.
OnAirCycle track_on_air(OnAirTracking& tracking, const ModelState& state, int64_t now_ms);

// The levels of the heard sources of the transition running into the main canvas's program scene
// (of `running`, the renderer's), by its sound weights at `now_ms + step_ms`: the incoming
// scene's by its weight, the outgoing side's (a scene, or the transitions it interrupted) by
// theirs; a source on both sides hears the sum, held to 1. Empty when no such transition runs.
std::map<Uuid, TransitionLevel> main_transition_levels(
    const ModelState& state, std::span<const render::RunningTransition> running, int64_t now_ms,
    uint32_t step_ms);

// The fade a plan of `source` uses: its last change's, else the main fade.
uint32_t on_air_fade_of(const OnAirTracking& tracking, const OnAirCycle& cycle, const Uuid& source);

}  // namespace tandra
