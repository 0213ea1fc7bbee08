#pragma once
// The audio mixer's self-checks: a stand-alone mixer following changes made through the core in
// place ("--mixer-live"); each check has its own file.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> mixerHooks();

}  // namespace tandra::selftest
