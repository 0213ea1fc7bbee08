#pragma once
// "--mixer-strips-check FOLDER": six sources' strips in the mixer's vertical view, measured at
// eight panel sizes (one width getting shorter, then two narrow ones): one width for every strip,
// nothing running out of a strip or squeezed, scrolling exactly when the strips need it, a meter
// that shrinks no lower than its smallest, and the missing device's note shown. A summary line and
// a picture per size, then "mixer-strips: ok" (0) or "mixer-strips: FAIL ..." (1).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow mixerStripsCheckHook();

}  // namespace tandra::selftest
