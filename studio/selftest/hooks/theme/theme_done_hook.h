#pragma once
// The check that a colour picked in Theme Studio outlives closing it: "--theme-studio-done" drags
// the accent through the studio's colour picker to a known colour, closes the studio as its value
// says ("settled": Done 1.5 s later, "immediately": Done at once, "close": the window's close),
// and reads the theme file, the program's theme, the saved choice, a reload and the studio opened
// again. One line, "theme-studio-done: ok" or "theme-studio-done: FAIL" and what failed; 0 or 4.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow themeDoneHook();

}  // namespace tandra::selftest
