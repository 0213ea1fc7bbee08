#include "capture/targets/desktop_targets.h"

#include <cstdlib>

#include "capture/targets/x11_targets.h"

namespace tandra::capture {

namespace {

bool set(const char* value) { return value && *value; }

}  // namespace

DesktopKind desktop_kind(const char* wayland_display, const char* session_type,
                         const char* x_display) {
    if (set(wayland_display) || (session_type && std::string_view(session_type) == "wayland")) {
        return DesktopKind::wayland;
    }
    return set(x_display) ? DesktopKind::x11 : DesktopKind::none;
}

Result<DesktopTargets> desktop_targets() {
    switch (desktop_kind(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                         std::getenv("DISPLAY"))) {
        case DesktopKind::wayland:
            return DesktopTargets{{}, {}, std::string(portal_chooses)};
        case DesktopKind::none:
            return fail("there is no desktop to capture");
        case DesktopKind::x11:
            break;
    }
    X11Connection connection = TRY(X11Connection::open(nullptr));
    DesktopTargets out;
    out.displays = TRY(x11_displays(connection));
    out.windows = x11_windows(connection);
    return out;
}

}  // namespace tandra::capture
