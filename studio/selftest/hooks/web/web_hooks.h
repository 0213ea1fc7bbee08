#pragma once
// The hooks of web pages: the Interact window worked through its view ("--web-interact"), a
// page's show-and-hide switches in the inspector ("--web-refresh"), and the layer-by-layer
// transition's settings and the transitions bar pictured ("--layer-by-layer"; with "--tp-page"
// a Touch Portal page's import review and the editor of the rule it made too).

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> webHooks();

}  // namespace tandra::selftest
