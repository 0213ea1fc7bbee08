#pragma once
// "--idle-wakeups": how often the GUI thread's timers wake it while the window is shown, while
// it is minimized and once it is back (the mixer's meters, the chat dock, with
// "--idle-wakeups-media FILE" the preview), one line per state and per check, then
// "idle-wakeups: ok" (0) or "FAILED" (4). The figures are judged by the bench run of the same
// switch; "--idle-wakeups-seconds" sets each measurement's length (5 s unless given).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow idleWakeupsHook();

}  // namespace tandra::selftest
