#include "capture/targets/capture_chooser.h"

#include <cstdlib>

namespace tandra::capture {

CaptureChooser capture_chooser(DesktopKind desktop) {
    switch (desktop) {
        case DesktopKind::wayland:
            return CaptureChooser::desktop;
        case DesktopKind::x11:
        case DesktopKind::none:
            break;
    }
    return CaptureChooser::studio;
}

CaptureChooser session_capture_chooser() {
    return capture_chooser(desktop_kind(std::getenv("WAYLAND_DISPLAY"),
                                        std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY")));
}

}  // namespace tandra::capture
