#pragma once
// What the entry points of recording, going live and the replay buffer hand the live control: the
// services an output of a core started on a renderer works with, and the clocks the core's
// outputs run on.

#include <memory>

#include "clock/clock_shared.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "live/core_outputs.h"
#include "live/program_services.h"

namespace tandra {

live::ProgramServices program_services(TandraCore& core, TandraRenderer& renderer);

// The clock the core's recording runs on; none when it records nowhere.
std::shared_ptr<clock::ClockShared> recording_clock(TandraCore& core);

}  // namespace tandra
