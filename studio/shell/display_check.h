#pragma once
// Whether the program can open a window at all, asked before the application object is made: Qt
// ends the process with an abort ("Reinstalling the application may fix this problem") when its
// platform can't start, so start-up asks first and says plainly what is wrong.

#include <QString>

namespace tandra::displaycheck {

// The line to print and end on, or empty when a window can open. Looks at QT_QPA_PLATFORM,
// DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR: the X server named is asked for a connection,
// a Wayland display needs Qt's Wayland plug-in and its socket. A platform without a display
// (offscreen, minimal, vnc) needs nothing.
QString problem();

}  // namespace tandra::displaycheck
