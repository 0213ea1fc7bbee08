#pragma once
// The multi-select check, "--multi-select <pictures folder>": on a fixture of a backdrop, a nested
// "Group" scene, a "Hero" with a rounded, bordered look and three cards, it shift-clicks and boxes
// the cards on the preview, pastes the Hero's style onto all three, drags them together, edits
// their opacity in the inspector and drags two of them in the layers list below the Hero and into
// the Group, checking that each edit is one undo step. Every failed check is a warning line
// "multi-select: failed: <check>"; 0 when all held, 6 otherwise, 11 without a preview.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow multiSelectHook();

}  // namespace tandra::selftest
