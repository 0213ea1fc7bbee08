#pragma once
// The checks of a layer's own show and hide transitions and of the transition pack, both on the
// edited scene's last layer whose source is named "Starting soon", pictures into a folder that
// must already exist:
// - "--layer-transitions <folder>": the layer given a "toss" show and a "roll" hide; the
//   inspector's "Show & hide" section pictured while it plays them, the layer's menu opened with
//   its "Show transition" submenu, then the layer hidden without animation, which must still
//   record the roll. One line "layer-transitions: pictures 1 | hide plays its roll 1 | menu 1".
// - "--transition-pack <folder>": the pack's "cube", reversed, made the default transition and
//   its "swirl", reversed, the layer's show; the transitions bar's picker, the pack picker for
//   scenes (all, then searched) and for layers, and the section pictured. One line
//   "transition-pack: pictures 1 | model 1 | pack <entries of the pack>".
// Both: 0 when all held, 7 when not, 5 without the layer, 6 when the core refused a set-up edit.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> layerTransitionHooks();

}  // namespace tandra::selftest
