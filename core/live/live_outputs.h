#pragma once
// The frame clock's view of what goes out live: for each canvas, the destination text of the
// first destination live on it (the clock's output summary names it), or none. Written from the
// live list after every change to it.

#include <memory>
#include <vector>

#include "base/named_lock.h"
#include "clock/clock_shared.h"

namespace tandra::live {

class LiveControl;

// The clocks a live control last wrote its outputs to, so that a clock whose last destination
// left is cleared too.
using LiveOutputClocks = NamedLock<std::vector<std::weak_ptr<clock::ClockShared>>>;

// Writes `main_stream` and `vertical_stream` of every clock the live list's destinations are fed
// by (the clock's further-destination groups are kept by the groups themselves), and clears
// them on the clocks nothing goes out from any more.
void set_live_outputs(LiveControl& live);

}  // namespace tandra::live
