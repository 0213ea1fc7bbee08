#pragma once
// Where the program frame reads the sources' sound levels: the renderer is made without a core,
// so the open core's audio installs its reader here and the frame asks it once a tick.

#include <cstdint>
#include <functional>

#include "render/audio_levels/audio_levels.h"

namespace tandra::render {

using MeterReader = std::function<MeterLevels()>;

// Makes `reader` the one the frame asks (a core opened later takes over); the token removes it.
uint64_t install_meter_reader(MeterReader reader);

// Removes the reader if `token` is still the installed one, after a read running now has ended,
// so nothing the reader holds is used once this returns.
void remove_meter_reader(uint64_t token);

// The installed reader's levels; none without one (every source silent).
MeterLevels read_meters();

}  // namespace tandra::render
