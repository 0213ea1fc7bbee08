#pragma once
// "--layers-drag <folder>": rows of the layers list dragged with the mouse through the platform's
// own drag and drop (up, down, onto open and closed nested scenes, out of and within one, below
// the rows, two rows at once), then layers moved on the preview (with and without snapping, the
// arrow key, two together, the Inspector's Position). After every step and its undo the list must
// show exactly the collection's rows, the moved layers must sit in their scene and be the picked
// ones; each check writes a "layers-drag: …" line and a numbered picture of the panel. Ends with
// "layers-drag: every step held" (0) or "layers-drag: FAILED" (6); 3 on the offscreen platform,
// 4 when the set-up was refused, 5 without the list, the preview or the window.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow layersDragHook();

}  // namespace tandra::selftest
