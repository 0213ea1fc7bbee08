#pragma once
// Display and window pictures of an X11 desktop. A display is its XRandR monitor's area of the
// root window; a window is the pixmap the compositing manager keeps of it (XComposite) when it is
// redirected, so it shows even while covered, else its area of the root window; with its window
// manager's frame unless the capture asks for the client area only. The pixels come
// through shared memory (MIT-SHM) where the server offers it, and the pointer is drawn in from
// XFixes when the capture asks for it.

#include <expected>
#include <memory>
#include <string>

#include "render/sources/capture_specs/capture_specs.h"
#include "render/sources/screen_capture/screen_grab.h"

namespace tandra::render {

// Opens the capture of `spec`'s target on the X server `display_name` (empty: $DISPLAY). A
// display that is not connected or a window that is not open is `not_found`.
std::expected<std::unique_ptr<ScreenGrabber>, ScreenError> open_x11_grabber(
    const CaptureSpec& spec, const std::string& display_name);

}  // namespace tandra::render
