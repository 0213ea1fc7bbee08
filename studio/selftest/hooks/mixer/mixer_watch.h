#pragma once
// "--mixer-live watch" [--mixer-live-seconds <n>]: the main window stays open for n seconds (30
// unless given, at least 1) while a person or a remote-control client changes volumes, and once a
// second tells whether the mixer rebuilt itself, where its list is scrolled and where the "Mic 1"
// fader stands; first whether the remote-control server runs and on which port. 0 at the end, 5
// without a mixer in the window.

#include <QString>

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

// The watch's length from the value of "--mixer-live-seconds".
int mixerWatchSeconds(const QString& value);
// Arms the watch 1500 ms from now on the shown main window.
void startMixerWatch(HookFrame& frame, int seconds);

}  // namespace tandra::selftest
