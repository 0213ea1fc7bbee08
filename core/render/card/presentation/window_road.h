#pragma once
// Presenting a preview into an X11 window: the window's surface on the renderer's own device,
// configured at the size the surface is shown at, and each frame handed to it drawn into the
// surface's next texture and presented at once, on the thread that hands it (the device's: on
// the OpenGL ES back end the surface is drawn with the device's context, which belongs there).
//
// The ring holds B, G, R, X bytes (what memory-fed previews take); the surface takes R, G, B, A,
// so a small pass swaps the channels back while it places the picture on a black surface.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu/surface/window_surface.h"
#include "render/card/presentation/present_surface.h"

namespace tandra::render {

// The window a preview is shown in, as the front end names it.
struct PreviewWindowTarget {
    enum class Platform { X11, Wayland };
    Platform platform = Platform::X11;
    // The X11 Display* or the Wayland wl_display*; it must outlive the window's surface.
    void* display = nullptr;
    uint64_t window = 0;  // the X11 window id, or the wl_surface* on Wayland
    uint32_t width = 1;
    uint32_t height = 1;
};

// The renderer's side: the device (used on its own thread only) and the adapter it was made on.
struct WindowRoadGpu {
    gpu::Device& device;
    const gpu::Adapter& adapter;
};

// The window's surface, configured. It is let go on the device's thread, before the device (it
// draws with it); the front end retires its presenter first (retire_surface_presenter) and keeps
// the window until then. "presenting to a window is not available on this system"
// on Wayland, or when the surface offers no 8-bit RGBA format (an instance made for surfaceless
// EGL offers none). Other failures carry the library's text.
std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_window_surface(
    const WindowRoadGpu& gpu, const PreviewWindowTarget& target);

}  // namespace tandra::render
