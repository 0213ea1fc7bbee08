#pragma once
// The hotkey listener's keyboard on an X11 desktop: a connection of its own to the X server that
// grabs each watched combination on the root window (so the key reaches the studio whichever
// window has the focus, with Caps Lock and Num Lock either way) and reads the whole keyboard's
// state on each refresh.

#include <memory>
#include <string>

#include "base/error.h"
#include "input/hotkeys/key_source.h"

namespace tandra {

// Connects to the X display named (":1"); empty names the one of $DISPLAY. Fails when no X
// server answers there.
Result<std::unique_ptr<KeySource>> open_x11_key_source(const std::string& display_name);

}  // namespace tandra
