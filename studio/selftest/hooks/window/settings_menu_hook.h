#pragma once
// "--video-menu" [--settings-submenu <name>] (picture run): at 1200 ms the header's "Settings"
// button opens the settings menu; at 1700 ms the submenu of that name ("Video" unless another is
// given) pops up beside its entry and the settings menu is pictured at the picture path with
// every ".png" made "-settings.png"; at 2300 ms the open menu (the submenu, or the settings menu
// when no entry had that name) is pictured at the path: 0 written, 3 not or no menu open.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// Where the settings menu's own picture goes beside the submenu's.
QString settingsMenuPicturePath(const QString& path);

HookRow videoMenuHook();

}  // namespace tandra::selftest
