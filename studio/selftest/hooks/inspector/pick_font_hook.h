#pragma once
// "--pick-font FAMILY" in a picture run: opens the font picker of the layer "--select" picked,
// tells the catalog's size, pictures the popup before and after typing the family, picks it with
// Return and tells the family the layer's source now has; the window's picture ends the run
// (0 saved, 3 not; 5 when no picker opened).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow pickFontHook();

}  // namespace tandra::selftest
