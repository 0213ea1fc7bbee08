#pragma once
// The audio mixer's self-checks: a stand-alone mixer following changes made through the core in
// place, or the main window's mixer watched while others change it ("--mixer-live"); each check
// has its own file.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> mixerHooks();

}  // namespace tandra::selftest
