#pragma once
// "--camera <ms>" (with "--snapshot"): 900 ms after start it presses the header's Camera button,
// and the value + 900 ms after start it writes "camera:" and the virtual camera's state (its
// device, size, frames sent), then the window's picture: 0 when written, else 3.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow cameraHook();

}  // namespace tandra::selftest
