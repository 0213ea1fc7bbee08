#include "clock/windows/window_redraw.h"

namespace tandra::clock {

bool window_picture_due(const BoundWindow& window, const std::optional<PresentedPicture>& last,
                        uint64_t program_marker, bool animating) {
    if (window.wake || animating || !last) {
        return true;
    }
    return last->generation != window.generation || last->width != window.width ||
           last->height != window.height || last->program_marker != program_marker ||
           last->program_marker == moving_window_marker;
}

}  // namespace tandra::clock
