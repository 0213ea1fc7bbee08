#pragma once
// The test harness's held tick: once, after the clock has ticked a while, a tick stays inside its
// drawing with the renderer and the outputs' changes held, as a clock starved of the processor
// does, so what waits on the clock shows. Only with the test hooks on and
// TANDRA_TEST_HOLD_TICK_MS set to the hold in milliseconds.

#include "clock/clock_shared.h"

namespace tandra::clock {

// Holds this tick when it is the one to hold: logs "[test] the program clock holds its tick for
// N ms", keeps the renderer's lock for that long, then logs "[test] the program clock's held tick
// ends". Does nothing otherwise.
void hold_tick_for_test(ClockShared& shared);

}  // namespace tandra::clock
