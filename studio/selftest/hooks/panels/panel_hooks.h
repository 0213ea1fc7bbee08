#pragma once
// The hooks of the layers and scenes panels: "--layers-scroll" (with "--snapshot") adds thirty
// colour layers to the run's collection, scrolls the Layers list half way, hides and shows the
// eleventh layer, and checks that the list kept its place: 0 when it did, 8 when it moved, 4
// without a Layers list.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> panelHooks();

}  // namespace tandra::selftest
