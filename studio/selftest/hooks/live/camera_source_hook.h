#pragma once
// "--camera-source <folder>": the header's Camera button and its menu of what the camera sends,
// checked on a new collection: the tooltip, "What's on air" and one entry a scene, a scene
// chosen as one undoable step kept in the collection, undo and redo, and the chosen scene deleted
// (the camera back on what's on air, a toast, one undo bringing both back). Pictures of the
// header and the menus go to the folder; "camera-source: ok", or "camera-source: FAIL" and the
// failures: 0 or 12.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow cameraSourceHook();

}  // namespace tandra::selftest
