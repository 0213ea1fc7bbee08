#pragma once
// "--add-to-scenes <mode>" with "--snapshot FILE": the scenes "Just chatting", "BRB", "Starting
// soon" and "Webcam frame" (the last nested in the edited scene) and a microphone are made, the
// mixer raised. Mode "mixer": from 900 ms in, as soon as the microphone's strip is there, its
// menu with "Add to scenes…" pops up below its button and 700 ms later the pop-up is pictured.
// Any other mode: 900 ms in the "Add to scenes" chooser opens for the nested scene ("nested") or
// a new microphone on "All scenes" ("all"), "This scene" ("this") or "Choose scenes" (any other,
// "choose" also ticking "Starting soon"), and 700 ms later it is pictured and closed. 0 when the
// picture was written, 3 when not, 5 when a set-up edit was refused.

#include <QString>

#include "selftest/registry.h"

class QAction;

namespace tandra::selftest {

// Whether the entry's text starts with "Add to scenes".
bool isAddToScenesEntry(const QAction* action);
// The chooser's starting choice for the mode: 1 "All scenes" for "all", 0 "This scene" for
// "this", else 2 "Choose scenes".
int addToScenesStartingChoice(const QString& mode);

HookRow addToScenesHook();

}  // namespace tandra::selftest
