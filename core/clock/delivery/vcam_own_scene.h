#pragma once
// The virtual camera showing a scene of its own: drawn at the camera's size on the main canvas,
// turned into the camera's packed 4:2:2 form and written to it; a still scene's last picture is
// sent again instead of drawn again until the collection changes or the tick's drawing moves
// (a web page it shows painted).

#include <cstdint>

#include "clock/clock_shared.h"

namespace tandra::clock {

// True when the camera was written. Nothing for a camera that is off, failed or shows the
// program; a failed drawing (kept by the render failure watch) or a picture of the wrong length
// sends nothing, and the camera keeps its last picture.
bool vcam_own_scene_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms);

}  // namespace tandra::clock
