#pragma once
// "--detect-fires <folder>": one picture detector followed from creation to its record on disk.
// In the open collection it adds a looping video "Card" (the folder's card.mp4) and a hidden
// colour layer "Board", the detector "Leaderboard (check)" watching the video for ref-main.png
// with ref-also.png as its one other picture, and the automation "Show the board" it sets off;
// then it opens the detectors panel's "Recent fires" window, waits for the first fire, and checks
// what the list, the details and the pictures show, what the fire log on disk holds, how the
// detector menu narrows the list and what the log's check box does. One line a verification,
// "detect-fires: ok    <what>" or "detect-fires: FAIL  <what>"; "recent-fires.png" in the folder;
// 0 when all held, else 1. What it makes stays in the collection, so it runs only on a collection
// named on the command line.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// One verification's line; a failure counts one more in `failures`.
QString firesReportLine(bool ok, const QString& what, int& failures);

HookRow detectFiresHook();

}  // namespace tandra::selftest
