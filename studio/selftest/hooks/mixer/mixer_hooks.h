#pragma once
// The audio mixer's self-checks: following changes in place ("--mixer-live"), the layouts of its
// strips and rows, the new-source card, the wheel, its menus, the scene on air, the viewer-mix
// list's scrolling, the application audio chooser and the idle wake-ups; each has its own file.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> mixerHooks();

}  // namespace tandra::selftest
