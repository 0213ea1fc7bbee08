#pragma once
// "--esc-cycle-check <folder>": five colour layers stacked on one spot of the edited scene (A, B,
// a locked L, C and a hidden H, from the bottom), then, 2500 ms in, clicks on the real preview walk
// down the stack and wrap, skipping the hidden layer and (while clicks pass through locked layers)
// the locked one; a new spot, a drag and the click after a drag start again from the top; the
// click-through preference is on by default and saved when turned off; Escape closes a menu or
// leaves a field keeping the layer, backs out of a nested scene one level at a time (preview and
// Layers list), leaves crop mode before letting go; and no undoable edit is left. The scene must
// already hold a "Backdrop" under the spot and a nested scene layer "Card" holding "Inner". Lines
// "esc-cycle: ...", the window pictured as "after.png" in the folder, then "esc-cycle: ok" (0) or
// "esc-cycle: FAIL <failures joined by "; ">" (8). Without a folder the run ends with 2.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// The verdict line.
QString escCycleVerdict(const QStringList& failures);

HookRow escCycleHook();

}  // namespace tandra::selftest
