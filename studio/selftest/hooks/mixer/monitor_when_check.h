#pragma once
// "--monitor-when-check": a source's choice of when its headphones play it (the Audio setting,
// always, only while on air) as the mixer's headphones menu offers it, with the global
// "Headphones play only what's on air" behind the first choice. "monitor-when: ok" (0) or FAIL
// with one failure a line (11). "--mixer-menu PICTURE": the mixer's More menu pictured, and its
// "Settings…" entry picks a layer and brings the Inspector to the front (0, else 11; 3 unsaved).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow monitorWhenCheckHook();
HookRow mixerMenuHook();

}  // namespace tandra::selftest
