#pragma once
// Picture runs of the settings windows: "--snapshot <png> --about [--about-entry <id>]" draws the
// About window (with that entry of its list chosen) and ends with 0 when the picture was written,
// 3 when it was not; "--files-folders" draws the files and folders window the same way. The
// checks of the canvas menus, the media folder and the permission rows have their own files.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> settingsHooks();

}  // namespace tandra::selftest
