#pragma once
// Whether an X11 window can be seen at all: an unmapped (minimised, hidden) window, or one inside
// an unmapped parent, shows nothing, so its presenter counts it occluded instead of drawing.

#include <cstdint>

namespace tandra::present {

// `display` is the window's Xlib Display*. A window the server no longer knows counts as hidden
// (the process's X error handler logs the error and goes on).
bool x11_window_hidden(void* display, uint32_t window);

}  // namespace tandra::present
