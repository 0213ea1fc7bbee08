#pragma once
// "--clean-up-sources <n>" with "--snapshot <path>": n colour sources "Leftover", "Leftover 2"...
// made on no scene, then the Layers panel's clean-up of the sources in no scene opened and its
// dialog pictured at the path (and dismissed, nothing deleted). "clean-up: unused <count>"; 0 when
// the picture was written, 3 when not (also when nothing is left to clean up: no dialog opens).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow cleanUpSourcesHook();

}  // namespace tandra::selftest
