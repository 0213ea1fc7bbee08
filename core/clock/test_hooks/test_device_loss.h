#pragma once
// The test harness's device loss: the renderer loses its device the way the harness names, so
// the supervisor's recovery can be driven on a machine whose card never fails.

#include <string_view>

#include "clock/clock_shared.h"

namespace tandra::clock {

// Loses the current renderer's device ("destroy", "remove", "hang", anything else simulated; the
// text trimmed) and logs "[present] test: the graphics device is lost now (...)". A renderer that
// cannot do it to its device has the loss simulated, which the supervisor's next check reports as
// a lost device. False, with nothing done, when there is no renderer.
bool lose_device_for_test(ClockShared& shared, std::string_view how);

}  // namespace tandra::clock
