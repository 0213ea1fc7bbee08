#pragma once
// "--mixer-wheel FOLDER": a wheel turned over a dropdown without the focus, in the mixer or in
// What viewers can mix, scrolls the list around it and changes neither the dropdown, its focus
// nor the collection; a wheel over a fader still moves it; a focused dropdown takes the wheel.
// "mixer-wheel: ok" (0) or FAIL with one failure a line (11), and pictures of both.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow mixerWheelHook();

}  // namespace tandra::selftest
