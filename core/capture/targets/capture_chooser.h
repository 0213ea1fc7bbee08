#pragma once
// Who picks what a display or window capture shows: the studio from its own lists, or the
// desktop's screen-share dialog (on Wayland no program may list other programs' windows).

#include <cstdint>

#include "capture/targets/desktop_targets.h"

namespace tandra::capture {

enum class CaptureChooser : int32_t {
    // The studio lists displays and windows itself.
    studio = 0,
    // The desktop's own screen-share dialog picks a display or a window.
    desktop = 1,
    // The desktop's dialog picks, and offers whole screens only.
    desktop_screens_only = 2,
};

// X11, and no desktop at all, leave the choice to the studio; Wayland to its dialog.
CaptureChooser capture_chooser(DesktopKind desktop);

// The chooser of this process's session, from its environment.
CaptureChooser session_capture_chooser();

}  // namespace tandra::capture
