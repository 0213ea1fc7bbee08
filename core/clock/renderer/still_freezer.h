#pragma once
// Freezing what is on air, one scene or one source into a still picture on the program's
// renderer: the picture taken now and kept among the renderer's stills, where a picture source
// whose file is the still's key shows it. The automation's still step reaches it through the
// frame clock's freezer.

#include <cstdint>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/program_source.h"
#include "model/records/automation/shot.h"

namespace tandra {

// The still's key and size, or the text for the caller: "the preview isn't showing a
// collection", "no canvas", "nothing on air", "the GPU is still starting", the collection's
// refusal of the shot ("that scene isn't in the collection", ...) or the renderer's failure.
Result<clock::FrozenStillKey> freeze_shot(clock::ClockShared& shared, const Shot& shot,
                                          int64_t unix_ms);

}  // namespace tandra
