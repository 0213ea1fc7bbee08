#include "clock/renderer/present_answers.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "clock/windows/surface_presence.h"
#include "clock/windows/window_binding.h"
#include "render/frame/node_preview/node_preview.h"

namespace tandra {

namespace {

constexpr uint32_t xlib_window = 3;
constexpr uint32_t wayland_surface = 4;

// Why a window of this kind can't be bound, if it can't: an X11 window needs its id and display,
// a Wayland surface its wl_display* (second) and wl_surface* (first).
std::optional<std::string> attach_refusal(uint32_t kind, uint64_t first, const void* display) {
    switch (kind) {
        case xlib_window:
            if (first == 0 || display == nullptr) {
                return "no window";
            }
            return std::nullopt;
        case wayland_surface:
            if (display == nullptr) {
                return "no Wayland display";
            }
            if (first == 0) {
                return "no Wayland surface";
            }
            return std::nullopt;
        default:
            return std::string(clock::no_window_presenting);
    }
}

std::optional<uint32_t> handle_surface(const TandraRenderer* handle, int32_t target) {
    if (handle == nullptr || !handle->state) {
        return std::nullopt;
    }
    return present_target_surface(target);
}

void set_refusal(clock::ClockShared& shared, uint32_t surface, std::optional<std::string> why) {
    auto refusals = shared.present_refusals.strict();
    std::erase_if(*refusals, [&](const auto& entry) { return entry.first == surface; });
    if (why) {
        refusals->emplace_back(surface, std::move(*why));
    }
}

std::optional<std::string> refusal(clock::ClockShared& shared, uint32_t surface) {
    auto refusals = shared.present_refusals.strict();
    for (const auto& [number, why] : *refusals) {
        if (number == surface) {
            return why;
        }
    }
    return std::nullopt;
}

std::optional<clock::SurfacePresence> presence_of(clock::ClockShared& shared, uint32_t surface) {
    const std::optional<clock::SurfaceKey> key = clock::surface_key_from_u32(surface);
    auto presences = shared.surface_presences.lenient();
    const clock::SurfacePresence* found = key ? clock::find_presence(*presences, *key) : nullptr;
    return found ? std::optional(*found) : std::nullopt;
}

}  // namespace

std::optional<uint32_t> present_target_surface(int32_t target) {
    if (target < 0 || !clock::surface_key_from_u32(static_cast<uint32_t>(target))) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(target);
}

void present_attach(TandraRenderer* handle, int32_t target, uint32_t kind, uint64_t first,
                    uint64_t second, int32_t width, int32_t height) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return;
    }
    clock::ClockShared& shared = *handle->state;
    if (kind < 1 || kind > 5) {
        set_refusal(shared, *surface, std::nullopt);
        shared.surface_bindings.unbind(*surface);
        return;
    }
    const uint32_t w = static_cast<uint32_t>(std::max(width, 1));
    const uint32_t h = static_cast<uint32_t>(std::max(height, 1));
    void* display = reinterpret_cast<void*>(static_cast<uintptr_t>(second));
    const std::optional<std::string> why = attach_refusal(kind, first, display);
    if (!why) {
        set_refusal(shared, *surface, std::nullopt);
        shared.surface_bindings.bind(*surface, display, first, w, h, kind == wayland_surface);
        return;
    }
    // A window this system has no presenter for: whatever was attached before is let go, and the
    // target answers why nothing is presented.
    shared.surface_bindings.unbind(*surface);
    set_refusal(shared, *surface, *why);
}

void present_view(TandraRenderer* handle, int32_t target, const clock::PresentViewRecord& view) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return;
    }
    auto settings = handle->state->present_settings.strict();
    clock::PresentTargetSettings& entry = clock::settings_for(*settings, *surface);
    entry.view = clock::clamped_view(view);
    entry.revision += 1;
}

void present_picture(TandraRenderer* handle, int32_t target, clock::PresentPictureSlot slot,
                     const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return;
    }
    // Copied before the lock is taken: the lock is held for the store only. A picture larger
    // than any window is refused before anything is allocated for it, and clears the slot as a
    // missing picture does.
    std::optional<clock::PresentPictureCopy> picture =
        render::preview_size_allowed({width, height})
            ? clock::copy_present_picture(pixels, width, height, stride)
            : std::nullopt;
    auto settings = handle->state->present_settings.strict();
    clock::PresentTargetSettings& entry = clock::settings_for(*settings, *surface);
    (slot == clock::PresentPictureSlot::overlay ? entry.overlay : entry.underlay) =
        std::move(picture);
    entry.revision += 1;
}

void present_kick(TandraRenderer* handle, int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (surface && handle->state->surface_bindings.bound(*surface)) {
        handle->state->surface_bindings.wake(*surface);
    }
}

int32_t present_state(const TandraRenderer* handle, int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return -1;
    }
    clock::ClockShared& shared = *handle->state;
    if (refusal(shared, *surface)) {
        return -1;
    }
    const bool bound = shared.surface_bindings.bound(*surface);
    const std::optional<clock::SurfacePresence> presence = presence_of(shared, *surface);
    if (!bound || !presence) {
        return bound ? 2 : 0;
    }
    if (presence->error) {
        return -1;
    }
    if (presence->presented) {
        return 1;
    }
    return presence->report == clock::PresenterReport::NotVisible ? 3 : 0;
}

uint64_t present_count(const TandraRenderer* handle, int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface || !handle->state->surface_bindings.bound(*surface)) {
        return 0;
    }
    const std::optional<clock::SurfacePresence> presence = presence_of(*handle->state, *surface);
    return presence && !presence->error ? presence->presented_frames : 0;
}

std::string present_note(const TandraRenderer* handle, int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return {};
    }
    if (std::optional<std::string> why = refusal(*handle->state, *surface)) {
        return *why;
    }
    if (!handle->state->surface_bindings.bound(*surface)) {
        return {};
    }
    const std::optional<clock::SurfacePresence> presence = presence_of(*handle->state, *surface);
    return presence && presence->error ? *presence->error : std::string();
}

std::string present_stats_text(const TandraRenderer* handle, int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface || !handle->state->surface_bindings.bound(*surface)) {
        return {};
    }
    const std::optional<clock::SurfacePresence> presence = presence_of(*handle->state, *surface);
    return presence && !presence->error ? presence->status : std::string();
}

std::optional<clock::PresentTargetSettings> present_settings(const TandraRenderer* handle,
                                                             int32_t target) {
    const std::optional<uint32_t> surface = handle_surface(handle, target);
    if (!surface) {
        return std::nullopt;
    }
    auto settings = handle->state->present_settings.strict();
    for (const auto& [number, entry] : *settings) {
        if (number == *surface) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace tandra
