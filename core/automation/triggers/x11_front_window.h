#pragma once
// The window in front on an X11 desktop: the root window's `_NET_ACTIVE_WINDOW`, that window's
// title (`_NET_WM_NAME`, else `WM_NAME`) and the process its `_NET_WM_PID` names, with that
// process's executable. A Wayland desktop does not say which window is in front: the watcher then
// reports that it cannot tell. Requests go through XCB, whose errors come back with the reply, so
// a window that closes between two questions is just a window that is gone.

#include <memory>
#include <optional>
#include <string>

#include "automation/triggers/front_apps.h"

namespace tandra {

// `display` null: $DISPLAY. Never fails: a desktop it cannot reach is reported unavailable.
std::shared_ptr<ForegroundWatcher> open_x11_foreground_watcher(const char* display);

// The watcher for this session: X11 when $DISPLAY names a server and the session is not Wayland's.
std::shared_ptr<ForegroundWatcher> desktop_foreground_watcher();

}  // namespace tandra
