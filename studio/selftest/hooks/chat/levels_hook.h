#pragma once
// "--levels-after <ms>": the line "levels:" with the core's meter levels (JSON, or "null") after
// that many milliseconds, then the run ends with 0. It closes the alert hooks' runs, whose sound
// shows in the chat overlay's meter.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow levelsHook();

}  // namespace tandra::selftest
