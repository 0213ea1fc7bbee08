#pragma once
// The hooks of the studio's own updates. "--quit-for-update-after <ms>" (test hooks only, else the
// launch ends at once with 2): after that long the studio quits for an update as an installed
// update would make it; the run ends with the quit's own code. "--flatpak-update-selftest
// <branch>" (with "--restart"): before any collection opens, runs the Flatpak update, prints its
// progress as "flatpak-update: …" lines and ends: 0 finished, 1 failed (or its restart failed).
// "--updates-settings" (picture run; "--no-update-check": no check asked): the updates settings
// dialog, pictured 300 ms after the status stops saying "checking"; 0 written, 3 not.

#include <QString>

#include <functional>
#include <vector>

#include "selftest/registry.h"

namespace tandra {
class FlatpakUpdate;
}

namespace tandra::selftest {

// The progress line: the message alone while no share is known, else "<message> <share>%" with
// the share rounded down to tens.
QString flatpakProgressLine(const QString& message, int progress);

// Follows one update to its end: each new progress line printed once, then the code the run
// ends with handed to `end` (1 failed, 0 finished; with `restart`, 1 when the restart failed).
void followFlatpakUpdate(FlatpakUpdate& update, bool restart, std::function<void(const QString& line)> print,
                         std::function<void(int code)> end);

std::vector<HookRow> updateHooks();

}  // namespace tandra::selftest
