#pragma once
// "--short-layout-check <folder>": the Program panel in a short window. The splitter handle under
// it dragged to the top must stop at the panel's smallest height; then at window heights from the
// window's own down to its smallest (900, 800, 720, 640, 560, 480, 420, 360 among them) the
// preview keeps its smallest height and a 16:9 canvas, stays in its panel and clear of the
// transitions row and the mixer. "--expect-min-height panels|<px>" also checks the window's
// smallest height. One "short-layout:" line a step and a picture "h<height>.png" a height; the
// verdict "short-layout: ok" and 0, or "short-layout: FAIL" with the failures and 8.

#include <QList>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow shortLayoutHook();

// The heights the check visits from a window `start` tall whose smallest is `smallest`: largest
// first, each once, none above `start`.
QList<int> shortLayoutHeights(int start, int smallest);

}  // namespace tandra::selftest
