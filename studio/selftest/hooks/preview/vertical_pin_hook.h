#pragma once
// The vertical pin check, "--vertical-pin <folder>", on a collection with an active vertical
// canvas: a scene "Just Chatting" is added, the canvas header's "Vertical shows" picker first
// follows the scene on air, then pins the vertical canvas to the new scene from its menu; the
// pin is checked in the picker, both canvases' programs, undo and redo, editing the vertical
// canvas, a layer added there, both previews and the settings' menu; deleting the pinned scene
// lets the vertical canvas follow again with a note, and undo brings scene and pin back.
// "vertical-pin: ok" and 0, or "vertical-pin: FAIL" with one failure a line and 12 (also, with
// no line, without a canvas header or an active vertical canvas).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow verticalPinHook();

}  // namespace tandra::selftest
