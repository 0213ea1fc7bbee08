#pragma once
// "--mixer-rows-check VIEW FOLDER" (VIEW "rows" or "compact"): six sources' rows at four panel
// widths: no row wider than a view that doesn't scroll sideways or narrower than its minimum,
// every volume readout whole and inside its row, all six in dB at the widest, a long note under
// the readout rather than beside it, no control squeezed. A summary line and pictures per width,
// then "mixer-rows: ok" (0) or "mixer-rows: FAIL ..." (1).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow mixerRowsCheckHook();

}  // namespace tandra::selftest
