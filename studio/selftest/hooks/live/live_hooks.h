#pragma once
// The hooks that go live on the collection of the run, and the virtual camera's.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> liveHooks();

}  // namespace tandra::selftest
