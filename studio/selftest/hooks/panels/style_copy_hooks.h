#pragma once
// The style copy check, "--style-copy <shots folder>": the edited scene's top free layer gets a
// gold border, its whole style is copied, only the border is pasted onto the layer below, the
// paste is undone and the whole style pasted; one line tells the four results. The target's
// layer menu and its "Copy style" and "Paste style" submenus are then pictured ("menu.png",
// "copy.png", "paste.png"). 0 when all held, 5 with fewer than two free layers, 6 otherwise.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow styleCopyHook();

}  // namespace tandra::selftest
