#pragma once
// The check of a theme bundle dropped into the user's themes folder: "--drop-theme-check ID" with
// "--snapshot P" expects the bundle's import sheet to be the open modal dialog 1.5 s after start,
// pictures it to P and accepts it, then reads 400 ms later whether theme ID is listed and the
// bundle went into the folder's ".dropped". One line, "drop-theme: sheet <saved> | installed
// <listed> | moved to .dropped <moved>"; 0 when all three hold, 9 when not, 8 when no sheet came.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow themeDropHook();

}  // namespace tandra::selftest
