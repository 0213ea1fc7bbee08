#include "gpu/surface/window_surface.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::gpu {

std::string_view surface_frame_status_name(SurfaceFrameStatus status) {
    switch (status) {
        case SurfaceFrameStatus::Optimal:
            return "optimal";
        case SurfaceFrameStatus::Suboptimal:
            return "suboptimal";
        case SurfaceFrameStatus::Timeout:
            return "timed out";
        case SurfaceFrameStatus::Outdated:
            return "outdated";
        case SurfaceFrameStatus::Lost:
            return "lost";
        case SurfaceFrameStatus::Error:
            return "error";
    }
    return "unknown";
}

Result<WindowSurface> WindowSurface::create_from(const Instance& instance,
                                                 WGPUChainedStruct* source, std::string_view what) {
    const SurfaceProcs* procs = TRY(surface_procs());
    WGPUSurfaceDescriptor description{};
    description.nextInChain = source;
    description.label = WGPUStringView{"window surface", WGPU_STRLEN};
    WGPUSurface surface = procs->InstanceCreateSurface(instance.raw(), &description);
    if (!surface) {
        return fail(fmt::format("the graphics library made no surface for {}", what));
    }
    return WindowSurface(instance.procs(), *procs,
                         Owned<WGPUSurface>(surface, procs->SurfaceRelease));
}

Result<WindowSurface> WindowSurface::create(const Instance& instance, const XlibWindow& window) {
    if (!window.display || window.window == 0) {
        return fail("a window's surface needs the display connection and the window id");
    }
    WGPUSurfaceSourceXlibWindow source{};
    source.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
    source.display = window.display;
    source.window = window.window;
    return create_from(instance, &source.chain, fmt::format("window {:#x}", window.window));
}

Result<WindowSurface> WindowSurface::create(const Instance& instance, const WaylandWindow& window) {
    if (!window.display) {
        return fail("no Wayland display");
    }
    if (!window.surface) {
        return fail("no Wayland surface");
    }
    WGPUSurfaceSourceWaylandSurface source{};
    source.chain.sType = WGPUSType_SurfaceSourceWaylandSurface;
    source.display = window.display;
    source.surface = window.surface;
    WindowSurface surface = TRY(create_from(instance, &source.chain, "the Wayland surface"));
    surface.wayland_ = true;
    return surface;
}

WindowSurface::~WindowSurface() {
    if (surface_ && configured_) {
        procs_->SurfaceUnconfigure(surface_.get());
    }
}

Result<SurfaceOffer> WindowSurface::offer(WGPUAdapter adapter) const {
    WGPUSurfaceCapabilities capabilities{};
    if (procs_->SurfaceGetCapabilities(surface_.get(), adapter, &capabilities) !=
        WGPUStatus_Success) {
        return fail(wayland_ ? std::string(wayland_surface_refused)
                             : std::string("the graphics library can't tell what the window's "
                                           "surface offers"));
    }
    SurfaceOffer offer;
    offer.usages = capabilities.usages;
    offer.formats.assign(capabilities.formats, capabilities.formats + capabilities.formatCount);
    offer.present_modes.assign(capabilities.presentModes,
                               capabilities.presentModes + capabilities.presentModeCount);
    offer.alpha_modes.assign(capabilities.alphaModes,
                             capabilities.alphaModes + capabilities.alphaModeCount);
    procs_->SurfaceCapabilitiesFreeMembers(capabilities);
    return offer;
}

Result<void> WindowSurface::configure(Device& device, const SurfaceSettings& settings) {
    SurfaceSettings wanted = settings;
    wanted.width = std::max(wanted.width, 1u);
    wanted.height = std::max(wanted.height, 1u);
    WGPUSurfaceConfiguration configuration{};
    configuration.device = device.raw();
    configuration.format = wanted.format;
    configuration.usage = wanted.usage;
    configuration.width = wanted.width;
    configuration.height = wanted.height;
    configuration.alphaMode = wanted.alpha_mode;
    configuration.presentMode = wanted.present_mode;
    // A refused configuration leaves the surface unconfigured.
    configured_ = false;
    TRY(device.scoped("configuring the window's surface",
                      [&] { procs_->SurfaceConfigure(surface_.get(), &configuration); }));
    settings_ = wanted;
    configured_ = true;
    return {};
}

SurfaceFrame WindowSurface::current_texture() {
    WGPUSurfaceTexture next{};
    procs_->SurfaceGetCurrentTexture(surface_.get(), &next);
    SurfaceFrame frame;
    frame.status = static_cast<SurfaceFrameStatus>(next.status);
    if (next.texture) {
        frame.texture = Owned<WGPUTexture>(next.texture, gpu_->TextureRelease);
    }
    return frame;
}

void WindowSurface::present() {
    procs_->SurfacePresent(surface_.get());
}

void WindowSurface::unconfigure() {
    if (configured_) {
        procs_->SurfaceUnconfigure(surface_.get());
        configured_ = false;
    }
}

}  // namespace tandra::gpu
