#pragma once
// The inspector's self-checks: whether its pages fit a narrow dock ("--inspector-fit"), its Timer
// section a dock narrowed step by step ("--timer-narrow"), whether a short dock still reaches the
// page's end ("--inspector-reach"), how a game capture's sound source shows ("--sound-from-check")
// and what a lock greys and leaves live ("--inspector-lock"); beside them, the inspector scrolled
// to a place ("--inspector-scroll"); each has its own file.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> inspectorHooks();

}  // namespace tandra::selftest
