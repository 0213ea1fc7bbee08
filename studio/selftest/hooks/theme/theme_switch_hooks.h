#pragma once
// The checks of moving between themes while Theme Studio is open: "--theme-studio-switch" switches
// the program to another theme under an open studio and asks for the studio on it;
// "--theme-studio-switch-confirm" asks for another theme with an edit unsaved and answers the
// question with its value ("cancel" for Cancel, anything else for Edit). Each writes one line,
// "<name>: ok" or "<name>: FAIL" and what failed, and ends with 0 or 4. Given "--snapshot", each
// also pictures the studios and the question, its value the start of their paths.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> themeSwitchHooks();

}  // namespace tandra::selftest
