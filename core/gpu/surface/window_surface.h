#pragma once
// A window's surface in the GPU library: made from an X11 window (Xlib's Display* and the
// window id) or a Wayland surface (the client's wl_display and wl_surface), asked what it offers an
// adapter, configured for a device, and then, once a frame, the texture to draw into and its
// presentation.
//
// On the OpenGL ES back end the surface is drawn with the device's context, which belongs to the
// device's thread: configure, current_texture and present are called there. The instance must
// have been made with the EGL platform of the window's system (x11 or wayland) for the surface
// to offer any format; see window_environment.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu/owned.h"
#include "gpu/surface/surface_procs.h"

namespace tandra::gpu {

// An X11 window: the display connection (a Display*, which must outlive the surface) and its id.
struct XlibWindow {
    void* display = nullptr;
    uint64_t window = 0;
};

// A Wayland surface: the client's connection (a wl_display*) and the wl_surface*, both of which
// must outlive the surface made on them.
struct WaylandWindow {
    void* display = nullptr;
    void* surface = nullptr;
};

inline constexpr std::string_view wayland_surface_refused =
    "the graphics library refused the Wayland surface (a build without Wayland refuses every one)";

// What a surface offers one adapter.
struct SurfaceOffer {
    WGPUFlags usages = 0;
    std::vector<uint32_t> formats;
    std::vector<uint32_t> present_modes;
    std::vector<uint32_t> alpha_modes;
};

struct SurfaceSettings {
    uint32_t format = WGPUTextureFormat_RGBA8Unorm;
    WGPUFlags usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopyDst;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t present_mode = WGPUPresentMode_Fifo;
    uint32_t alpha_mode = WGPUCompositeAlphaMode_Opaque;
};

enum class SurfaceFrameStatus : uint32_t {
    Optimal = WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal,
    Suboptimal = WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal,
    Timeout = WGPUSurfaceGetCurrentTextureStatus_Timeout,
    Outdated = WGPUSurfaceGetCurrentTextureStatus_Outdated,
    Lost = WGPUSurfaceGetCurrentTextureStatus_Lost,
    Error = WGPUSurfaceGetCurrentTextureStatus_Error,
};

// The status's name in messages ("outdated").
std::string_view surface_frame_status_name(SurfaceFrameStatus status);

// The texture of the surface's next frame; with a status other than Optimal or Suboptimal there
// is no texture, and Outdated or Lost mean the surface must be configured again.
struct SurfaceFrame {
    SurfaceFrameStatus status = SurfaceFrameStatus::Error;
    Owned<WGPUTexture> texture;
};

class WindowSurface {
  public:
    static Result<WindowSurface> create(const Instance& instance, const XlibWindow& window);
    // Refused before the library with "no Wayland display" or "no Wayland surface".
    static Result<WindowSurface> create(const Instance& instance, const WaylandWindow& window);

    WindowSurface(WindowSurface&&) noexcept = default;
    WindowSurface& operator=(WindowSurface&&) noexcept = default;
    ~WindowSurface();

    // Fails when the library can't tell (the adapter is not the instance's, ...). A library built
    // without Wayland makes an unusable surface of every Wayland surface, which shows first here:
    // that failure is `wayland_surface_refused`.
    Result<SurfaceOffer> offer(WGPUAdapter adapter) const;
    bool from_wayland() const { return wayland_; }

    // Configures the surface for `device` inside its error scopes: the library's refusal
    // ("configuring the window's surface: ...") is the error. Sizes of 0 count as 1.
    Result<void> configure(Device& device, const SurfaceSettings& settings);
    bool configured() const { return configured_; }
    const SurfaceSettings& settings() const { return settings_; }

    SurfaceFrame current_texture();
    void present();
    // Leaves the surface unconfigured (before its window or device goes away).
    void unconfigure();

    WGPUSurface raw() const { return surface_.get(); }

  private:
    static Result<WindowSurface> create_from(const Instance& instance, WGPUChainedStruct* source,
                                             std::string_view what);
    WindowSurface(const Procs& gpu, const SurfaceProcs& procs, Owned<WGPUSurface> surface)
        : gpu_(&gpu), procs_(&procs), surface_(std::move(surface)) {}

    const Procs* gpu_ = nullptr;
    const SurfaceProcs* procs_ = nullptr;
    Owned<WGPUSurface> surface_;
    SurfaceSettings settings_;
    bool configured_ = false;
    bool wayland_ = false;
};

}  // namespace tandra::gpu
