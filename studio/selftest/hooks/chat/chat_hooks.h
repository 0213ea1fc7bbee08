#pragma once
// The chat dock's self-checks as hooks: each runs before any collection opens, writes its JSON
// report and ends the launch with 0 when the report says "ok", else 1.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> chatHooks();

}  // namespace tandra::selftest
