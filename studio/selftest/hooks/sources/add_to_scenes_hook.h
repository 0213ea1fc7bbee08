#pragma once
// "--add-to-scenes <mode>": a collection of five scenes (the one being edited, "Just chatting",
// "BRB", "Starting soon" and "Webcam frame", the last nested in the first) with a microphone, and
// the add-to-scenes choices pictured to "--snapshot". "mixer": the mixer's menu that holds "Add to
// scenes…", opened at 900 ms and pictured at 1600 ms (0 written, 3 not or no menu open). Any other
// mode opens the add-to-scenes dialog at 900 ms, for the scene being edited ("nested") or for a new
// microphone, starting on "All scenes" ("all"), "This scene" ("this") or "Choose scenes" (else,
// with "Starting soon" ticked); it is pictured 900 ms later and closed: 0 when the picture is
// there, 3 when not. 5 when the collection refuses a set-up step.

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> addToScenesHooks();

}  // namespace tandra::selftest
