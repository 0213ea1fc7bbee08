#pragma once
// The wait for the still pictures the renderer reads in: before a switch shows a scene or a
// source, so a scene shown for the first time does not appear before its pictures, and before a
// picture is taken, so a screenshot taken just after a picture was added shows it. The renderer
// is asked under its slot's lock, released between tries so the clock's ticks can take in what
// has arrived.

#include <chrono>
#include <cstdint>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "render/images/still_warmup/still_warmup.h"

namespace tandra {

// Tries every 10 ms for at most 2 s, then the switch goes ahead anyway; at once when there is
// no renderer or no collection shown. Answers whether the pictures were ready when it stopped.
bool warm_before_switch(clock::ClockShared& shared, const render::WarmTarget& target,
                        const Uuid& scene, const render::StillWarmupWait& timing = {});

inline constexpr std::chrono::milliseconds shot_pictures_patience{render::still_warmup_limit_ms};
inline constexpr std::chrono::milliseconds shot_pictures_check{render::still_warmup_pause_ms};

// Asks the renderer every `check` until no picture is still loading, for at most `patience`;
// returns at once when there is no renderer. Never fails: a picture that takes longer is shot as
// it stands.
void wait_for_shot_pictures(clock::ClockShared& shared,
                            std::chrono::milliseconds patience = shot_pictures_patience,
                            std::chrono::milliseconds check = shot_pictures_check);

}  // namespace tandra
