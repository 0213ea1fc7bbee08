#pragma once
// What the front end reads of a preview window bound to the renderer: the clock thread writes it
// as the window's presenter reports, the C interface reads it from any thread.

#include <optional>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "ffi/clock/clock_shared.h"

namespace tandra::clock {

// The presenter's own report of itself, besides a picture shown.
enum class PresenterReport { None, Alive, NotVisible };

struct SurfacePresence {
    std::optional<std::string> error;  // the presenter failed and presents no more
    bool presented = false;            // a picture has been shown in the window
    PresenterReport report = PresenterReport::None;
    std::string status;
};

using SurfacePresences = std::vector<std::pair<SurfaceKey, SurfacePresence>>;

// The presence bound under the key; none when nothing is.
const SurfacePresence* find_presence(const SurfacePresences& presences, const SurfaceKey& key);

// The state number of a surface as the C interface gives it: -1 for a number that names no
// surface or a failed presenter, 1 once a picture was shown, 2 while the presenter says it is
// alive, 3 while its window is not visible, 0 otherwise (nothing bound, or no picture yet).
int surface_state_number(const SurfacePresences& presences, uint32_t number);

}  // namespace tandra::clock
