#pragma once
// The "When coming from…" check, "--coming-from <folder>": a section "Gaming" with the scenes
// "Just Chatting" and "R&D" is added after the scene list; the new scene's context menu must
// offer "When coming from…", whose entries are then picked through the scenes panel's own menu
// builder: a pair from "R&D", a rule for the section that "R&D" then inherits, "Clear all (2)"
// and its undo, and the divider's deletion taking its rule but not "R&D"'s pair.
// "coming-from: ok" and 0, "coming-from: FAIL <failures>" and 6, or 5 without the scene list.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow comingFromHook();

}  // namespace tandra::selftest
