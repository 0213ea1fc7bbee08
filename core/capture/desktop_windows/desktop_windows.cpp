#include "capture/desktop_windows/desktop_windows.h"

#include <cstdlib>

#include "capture/targets/desktop_targets.h"
#include "capture/targets/x11_targets.h"

namespace tandra {

std::vector<audio::WindowRecord> sound_window_records(
    std::span<const capture::WindowRecord> windows) {
    std::vector<audio::WindowRecord> out;
    out.reserve(windows.size());
    for (const capture::WindowRecord& window : windows) {
        out.push_back({window.title.empty() ? window.class_name : window.title, window.pid,
                       window.instance, window.class_name});
    }
    return out;
}

std::vector<audio::WindowRecord> desktop_windows_for_sound() {
    if (capture::desktop_kind(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                              std::getenv("DISPLAY")) != capture::DesktopKind::x11) {
        return {};
    }
    Result<capture::X11Connection> connection = capture::X11Connection::open(nullptr);
    if (!connection) {
        return {};
    }
    return sound_window_records(capture::x11_windows(*connection));
}

bool install_desktop_window_list() {
    return audio::set_window_list_provider(&desktop_windows_for_sound);
}

}  // namespace tandra
