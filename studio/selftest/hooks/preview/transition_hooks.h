#pragma once
// The hooks of the transitions bar under the preview:
// - "--transition-bar <folder>": the bar squeezed to 620 and 460 pixels (does it fit, does the
//   Hide preview button fall back to its icon) and that button and the "preview/hidden" setting
//   following each other both ways; one line, 0 when all held, 6 otherwise, 5 without the bar or
//   its button.
// - "--transition-picker" (with "--snapshot <path>"): the picker's open list pictured, then the
//   main window beside it ("-window.png"); "--picker-wait <ms>" waits longer, "--picker-end"
//   scrolls the list to its end first. 0 when both were written, else 3.
// - "--transition-hover-check <folder>": the picker's list hovered once its thumbnails have
//   settled; the row under the pointer must stay put and its model quiet. 0 when it held, 7
//   when not, 5 without the bar or its list.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> transitionHooks();

}  // namespace tandra::selftest
