#pragma once
// Which sources are on air from one audio cycle to the next, and the fade each one's last change
// used: the picture's transition when the program scene changed, else the layer's own reveal.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

struct OnAirTracking {
    // (canvas, program scene) as of the previous cycle; none before the first.
    std::optional<std::vector<std::pair<Uuid, Uuid>>> program_pairs;
    std::set<Uuid> on_air;
    std::map<Uuid, uint32_t> fades;  // the fade of each source's last change, in ms
};

struct OnAirCycle {
    std::set<Uuid> on_air;
    uint32_t main_fade_ms = 0;  // the main canvas's transition into its program scene; 0 for a cut
};

// Heard on air at `now_ms` (wall-clock ms since 1970): the program scenes of active canvases,
// nested scenes and timed layers included. The first cycle records no fades.
OnAirCycle track_on_air(OnAirTracking& tracking, const ModelState& state, int64_t now_ms);

// The fade a plan of `source` uses: its last change's, else the main fade.
uint32_t on_air_fade_of(const OnAirTracking& tracking, const OnAirCycle& cycle, const Uuid& source);

}  // namespace tandra
