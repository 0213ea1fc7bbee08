#pragma once
// Picture hooks of the header bar's buttons, each alone in a picture run. "--destinations": the
// destinations button clicked at 900 ms; at 2200 ms its menu is
// pictured and closed. What opens late is waited for (half a minute at most). 0 when the picture was
// written, 3 when nothing opened or it was not written.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> headerPictureHooks();

}  // namespace tandra::selftest
