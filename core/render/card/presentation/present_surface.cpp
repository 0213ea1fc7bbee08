#include "render/card/presentation/present_surface.h"

#include <cstdio>

#include <fmt/format.h>

#include "gpu/transfer.h"

namespace tandra::render {

Result<RingTexture> acquire_ring_texture(gpu::Device& device, PresentSurface& surface,
                                         uint32_t width, uint32_t height) {
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    if (surface.ring.size() == surface_ring_length && surface.ring_width == width &&
        surface.ring_height == height) {
        surface.ring_index = (surface.ring_index + 1) % surface.ring.size();
        return surface.ring[surface.ring_index];
    }
    std::vector<RingTexture> ring;
    for (size_t i = 0; i < surface_ring_length; ++i) {
        auto texture = TRY(gpu::create_texture(
            device, surface_ring_label, width, height, WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc));
        ring.push_back(std::make_shared<gpu::Owned<WGPUTexture>>(std::move(texture)));
    }
    surface.ring = std::move(ring);
    surface.ring_width = width;
    surface.ring_height = height;
    surface.ring_index = 1;
    return surface.ring[1];
}

void hand_surface_frame(PresentSurface& surface, RingTexture texture) {
    // Held for the whole showing: a retire that gave up waiting may let the surface go meanwhile.
    const std::shared_ptr<SurfaceShared> keep = surface.shared;
    SurfaceShared& shared = *keep;
    RingTexture previous;
    SurfaceView view;
    bool done = false;
    {
        std::lock_guard lock(shared.lock);
        previous = std::exchange(shared.newest, texture);
        shared.frames_handed += 1;
        view = shared.view;
        done = shared.done;
        shared.presenting = surface.window && !done;
    }
    shared.woken.notify_all();
    if (surface.window && !done) {
        // Cleared however the showing ends, so that a retiring front end never waits forever.
        struct Idle {
            SurfaceShared& shared;
            ~Idle() {
                {
                    std::lock_guard lock(shared.lock);
                    shared.presenting = false;
                }
                shared.woken.notify_all();
            }
        } idle{shared};
        surface.window->present_frame(texture, view);
    }
}

bool retire_surface_presenter(SurfaceShared& shared, std::chrono::milliseconds limit) {
    std::unique_lock lock(shared.lock);
    shared.done = true;
    if (shared.woken.wait_for(lock, limit, [&] { return !shared.presenting; })) {
        return true;
    }
    lock.unlock();
    fmt::print(
        stderr,
        "[preview-present] a window's frame is still being shown after {} ms; the window is let "
        "go and the frame finishes on its own\n",
        limit.count());
    return false;
}

void update_surface_view(PresentSurface& surface, const SurfaceView& view) {
    SurfaceShared& shared = *surface.shared;
    std::lock_guard lock(shared.lock);
    if (shared.view == view) {
        return;
    }
    shared.view = view;
    shared.changed = true;
    shared.revision += 1;
}

bool stop_surface_presenting(PresentSurface& surface, const std::string& message) {
    bool first = false;
    {
        std::lock_guard lock(surface.shared->lock);
        first = !surface.shared->done;
        surface.shared->done = true;
    }
    surface.shared->woken.notify_all();
    if (first && surface.window) {
        surface.window->stop_presenting(message);
    }
    return first;
}

std::optional<std::string> surface_note(PresentSurface& surface) {
    if (!surface.window) {
        return std::nullopt;
    }
    auto lost_note = [&](const std::string& reason) {
        std::string note = present::device_lost_text(reason);
        stop_surface_presenting(surface, note);
        return note;
    };
    if (std::optional<std::string> lost = surface.window->device_lost()) {
        return lost_note(*lost);
    }
    if (!surface.window->needs_configure()) {
        return std::nullopt;
    }
    if (auto configured = surface.window->configure(); !configured) {
        if (std::optional<std::string> lost = surface.window->device_lost()) {
            return lost_note(*lost);
        }
        return fmt::format("the window's surface can't be configured: {}", configured.error());
    }
    return std::nullopt;
}

std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_window_surface(uint64_t) {
    return std::unexpected(std::string(window_surface_missing));
}

}  // namespace tandra::render
