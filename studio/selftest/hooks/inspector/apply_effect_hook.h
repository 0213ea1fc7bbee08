#pragma once
// "--apply-effect NAME" in a picture run: clicks the Inspector's effect tile of that name for the
// layer "--select" picked, then tells whether the tiles were updated in place or built again and
// every effect filter of the collection, and pictures the window ("--twice": a second picture
// 400 ms later, "-2.png"). 0 when the pictures were written, 3 when not.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow applyEffectHook();

}  // namespace tandra::selftest
