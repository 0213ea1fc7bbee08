#pragma once
// "--scrub-test DISTANCE": a drag of DISTANCE pixels to the right across the first usable
// whole-number field of the window (after "--select" picked a layer), then a plain click on it;
// one line with the field's range, its value before and after the drag and whether the click
// left it ready to type, and a picture of the window ("--snapshot"). 0 saved, 3 not, 5 no field.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> scrubTestHooks();

}  // namespace tandra::selftest
