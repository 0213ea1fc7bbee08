#pragma once
// "--add-platform <platform>" (with "--server <address>" and "--snapshot"): a destination added
// through the Add a platform window as a user would: the platform's row picked, the server typed,
// the window pictured ("-dialog.png" beside the picture) and Add pressed. Accepted, the saved
// record is logged ("add-platform: {...}"), the destination goes live from then on, an offer that
// follows is pictured ("-offer.png") and turned on, and the main window is pictured: 0 written, 3
// not. Not accepted: "add-platform: not added" and 6.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow addPlatformHook();

// The picture path with every ".png" replaced by `suffix` (a path without one stays as it is).
QString addPlatformPicturePath(const QString& path, const QString& suffix);

}  // namespace tandra::selftest
