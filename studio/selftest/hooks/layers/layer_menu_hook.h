#pragma once
// "--layer-menu" (a picture run on a collection named on the command line): the layer menu of the
// edited scene's last layer, popped up over the main window at (240, 240); 700 ms in it is
// pictured, then its "Duplicate" and "Show again (same source)" are used. Reports
// "layer-menu: snapshot <1|0> | duplicate <1|0> <the copy's name> | show again <1|0>" and ends
// with 0 when all three held, else 6; 6 too, after "layer-menu: missing actions <1|0> <1|0>", when
// the menu lacks either entry; 5 (before the window runs) when the scene has no layer.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow layerMenuHook();

}  // namespace tandra::selftest
