#pragma once
// "--aurora2-shots FOLDER": two aurora sources following two coloured captures; copying and
// pasting source settings and giving a saved look onto an aurora (each undone), then the
// inspector's aurora page pictured with its form rows checked, the canvas drawn by the renderer
// (red on the left, blue on the right, taken from the captures by position), the Looks menu and
// the layer menus pictured with Paste settings on for another aurora and off for a colour.
// "aurora2-shots: ok" and 0, or every failed expectation on its own FAIL line and 6; 4 when
// the aurora layer can't be selected.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow auroraShotsHook();

}  // namespace tandra::selftest
