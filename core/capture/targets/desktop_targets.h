#pragma once
// The capture targets of the desktop this process runs on. On X11 the core lists displays and
// windows itself; on Wayland no program may look at other programs' windows, so the lists are
// empty and say that the desktop's screen-cast portal chooses.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "capture/targets/target_records.h"

namespace tandra::capture {

inline constexpr std::string_view portal_chooses = "the desktop's screen-cast portal chooses";

struct DesktopTargets {
    std::vector<DisplayRecord> displays;
    std::vector<WindowRecord> windows;
    // Set when the desktop, not this list, offers the targets.
    std::optional<std::string> chooser_note;
};

enum class DesktopKind { x11, wayland, none };

// From the session's environment: a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE
// "wayland") counts as Wayland even with an X server for older programs beside it.
DesktopKind desktop_kind(const char* wayland_display, const char* session_type,
                         const char* x_display);

// The targets of this process's desktop; an error when there is no desktop or its X server
// cannot be reached.
Result<DesktopTargets> desktop_targets();

}  // namespace tandra::capture
