#pragma once
// Picture hooks of dialogs, each alone in a picture run, and two options of the runs around them.
// "--permissions": the permissions dialog in its first-run form at 1200 ms, pictured 400 ms later
// and closed. "--manage-layouts": the layouts dialog opened as its menu entry opens it (modal) at
// 1200 ms, pictured at 1800 ms and rejected. "--avatars", "--stream-delay" ("--stream-delay-live")
// and "--remote-control": their dialogs on the main window, pictured and left open.
// "--snapshot-stinger <path>": a sample stinger's settings dialog pictured there and rejected.
// "--import-sheet <file>": the import sheet of the file, pictured at 900 ms.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> dialogPictureHooks();

}  // namespace tandra::selftest
