#pragma once
// Before a picture is taken, the pictures the renderer was asked to read in are given time to
// arrive, so that a screenshot taken just after a picture was added shows it.

#include <chrono>

#include "clock/clock_shared.h"

namespace tandra {

inline constexpr std::chrono::milliseconds shot_pictures_patience{2000};
inline constexpr std::chrono::milliseconds shot_pictures_check{10};

// Asks the renderer (under its slot's lock, released between checks) every `check` until no
// picture is still loading, for at most `patience`; returns at once when there is no renderer.
// Never fails: a picture that takes longer is shot as it stands.
void wait_for_shot_pictures(clock::ClockShared& shared,
                            std::chrono::milliseconds patience = shot_pictures_patience,
                            std::chrono::milliseconds check = shot_pictures_check);

}  // namespace tandra
