#pragma once
// Publishing the renderer's transitions after a program frame.

#include "clock/clock_shared.h"
#include "clock/program_source.h"

namespace tandra::clock {

// Sets the two transition signals, replaces the shared summary under "transitions" and, when the
// running list (by first and third ids) or the note changed, wakes the remote control. On the
// clock thread.
void note_transitions(ClockShared& shared, const ProgramRenderer& renderer);

}  // namespace tandra::clock
