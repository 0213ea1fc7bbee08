#pragma once
// A preview window presented by a presenter of its own: the frames composed for the window are
// handed to the presenter's thread, which draws them into the window's surface; the surface's
// notes each tick keep the presenter at the window's size, run the work its thread handed to the
// device's thread, and stop it on a lost device. The window's presenter goes with the surface,
// on the device's thread.

#include <expected>
#include <memory>
#include <string>

#include "render/card/presentation/present_surface.h"
#include "render/card/presentation/window_road.h"
#include "render/card/presenters/present_records.h"

namespace tandra::render {

// Where a frame handed to the surface sits in the window, as the presenter takes it: placed by
// the view, or, unplaced, filling a window of the frame's own size.
present::PresentView presenter_view(const SurfaceView& view, uint32_t frame_width,
                                    uint32_t frame_height);

// On the device's thread. An X11 window or a Wayland surface (the target's window then being the
// wl_surface*, its display the wl_display*); the presenter's refusals ("no Wayland surface", "no
// surface on this window: ...") are the error.
std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_presenter_window(
    const WindowRoadGpu& gpu, const PreviewWindowTarget& target);

}  // namespace tandra::render
