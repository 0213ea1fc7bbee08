#pragma once
// The picture run no picture hook claims: the main window, shown, pictured at "--wait" + 400 ms
// to the "--snapshot" path, with the options that add steps before the picture: a toast, studio
// mode turned on and off, the parity layers added, pop-ups over the preview, a recording, a lost
// graphics device, the inspector's marked section revealed, a floating panel and its own picture,
// the picture taken from the screen.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

// Arms the picture and its options' steps; the picture's step ends the run: 0 when every
// picture asked for was written, 3 otherwise. With "--move <framing>" the selected layer moves
// to its framing of that name at 400 ms and the window is pictured "--after" ms later instead;
// a layer without it ends the launch with 6 before the loop runs (the code given back).
std::optional<int> armTimedPicture(HookFrame& frame);

// The options that stage a live moment in any run, picture or normal, and end nothing: the sample
// content and the parity layers added, pop-ups over the preview ("--over-preview"), studio mode turned on and off at
// each of "--studio-toggle"'s times, a recording from the first to the second of "--record-during"'s,
// the graphics device lost at "--lose-device-after" (1 ms or later; with TANDRA_TEST_HOOKS).
void armSessionOptions(HookFrame& frame);

// The delay of the main window's picture: "--wait" (0 when absent) + 400 ms.
int timedPictureDelay(const QStringList& arguments);
// "--studio-toggle"'s delays: the parts of its value split at ",", empty parts skipped.
QList<int> studioToggleDelays(const QStringList& arguments);
// "--record-during"'s start and stop: exactly two parts, or none.
std::optional<std::pair<int, int>> recordDuringDelays(const QStringList& arguments);

}  // namespace tandra::selftest
