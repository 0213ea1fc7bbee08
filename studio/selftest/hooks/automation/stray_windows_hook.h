#pragma once
// "--stray-window-check" (a picture run: with "--snapshot", whose path it leaves unused): ordinary
// work never flashes a window of its own. A camera is added and shown in the inspector, two
// picture-detector editors and both kinds of raid window are built and shown, and the window
// trace's count of stray windows is noted after each stage: "stray-windows: <stage> <count>, ..."
// then "stray-windows: ok|FAIL (N shown)". 0 when none showed, 8 when one did, 4 when the new
// camera's layer can't be selected.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow strayWindowsHook();

}  // namespace tandra::selftest
