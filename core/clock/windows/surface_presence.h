#pragma once
// Reading the presences of the preview windows bound to the renderer.

#include <cstdint>

#include "clock/clock_shared.h"

namespace tandra::clock {

// The presence bound under the key; none when nothing is.
const SurfacePresence* find_presence(const SurfacePresences& presences, const SurfaceKey& key);

// The state number of a surface as the C interface gives it: -1 for a number that names no
// surface or a failed presenter, 1 once a picture was shown, 2 while the presenter says it is
// alive, 3 while its window is not visible, 0 otherwise (nothing bound, or no picture yet).
int surface_state_number(const SurfacePresences& presences, uint32_t number);

}  // namespace tandra::clock
