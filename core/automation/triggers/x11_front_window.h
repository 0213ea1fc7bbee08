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

// The watcher for a session with these variables (WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY):
// X11 when the display names a server and the session is not Wayland's (an X server beside a
// Wayland desktop only sees its own older programs' windows), else one that cannot tell.
std::shared_ptr<ForegroundWatcher> foreground_watcher_for(const char* wayland_display,
                                                          const char* session_type,
                                                          const char* x_display);
// The same for this process's session.
std::shared_ptr<ForegroundWatcher> desktop_foreground_watcher();

// Why this session's watcher cannot tell which app is in front (a short phrase for the user),
// or nothing when it can.
std::optional<std::string> front_app_unavailable_reason();

}  // namespace tandra
