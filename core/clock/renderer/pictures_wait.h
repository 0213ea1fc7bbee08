#pragma once
// Before a switch shows a scene or a source, the still pictures it shows are given a moment to
// be read in, so a scene shown for the first time does not appear before its pictures. The
// renderer is asked under its slot's lock, released between tries so the clock's ticks can take
// in what has arrived.

#include <cstdint>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "render/images/still_warmup/still_warmup.h"

namespace tandra {

// Tries every 10 ms for at most 2 s, then the switch goes ahead anyway; at once when there is
// no renderer or no collection shown. Answers whether the pictures were ready when it stopped.
bool warm_before_switch(clock::ClockShared& shared, const render::WarmTarget& target,
                        const Uuid& scene, const render::StillWarmupWait& timing = {});

}  // namespace tandra
