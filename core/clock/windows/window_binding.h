#pragma once
// A native window the front end bound to the renderer for presenting, as the clock hands it to
// the renderer each tick, and what the renderer reports of it afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clock/windows/present_settings.h"
#include "clock/windows/surface_presence_record.h"

namespace tandra::clock {

inline constexpr std::string_view no_window_presenting =
    "presenting to a window is not available on this system";

// An X11 window or a Wayland surface: the front end's display connection (which outlives the
// binding), the window id (the wl_surface* on Wayland) and the size to draw at, in device pixels
// (at least 1 each). Every bind of another window gets
// a new generation, so a renderer can tell a window bound again from the one it presents into.
struct BoundWindow {
    uint32_t surface = 0;  // the C interface's surface number
    void* display = nullptr;
    uint64_t window = 0;
    bool wayland = false;
    uint32_t width = 1;
    uint32_t height = 1;
    uint64_t generation = 0;
    bool wake = false;  // present again even when the picture has not changed
    // A new picture is composed for the window on this tick; false: nothing it shows changed or
    // moves, and the window keeps showing its last picture.
    bool picture_due = true;
    // What the front end gave the window's target besides the window (its view, overlay and
    // underlay); none when it gave nothing.
    std::shared_ptr<const PresentTargetSettings> settings{};
};

// One bound window after a tick.
struct WindowReport {
    uint32_t surface = 0;
    uint64_t generation = 0;
    SurfacePresence presence;
    bool drew = false;  // a picture was handed to the window in this tick
    // What the window shows still moves by itself (a transition of its pass under way): the next
    // tick composes it again.
    bool still_moving = false;
    // Given once, with the tick that made the window's presenter: callable from any thread, it
    // stops the presenter from showing anything more and waits for a picture being shown.
    std::function<void()> retire;
    // Given once, with the tick that tried to make the window's presenter and could not: why.
    std::optional<std::string> open_failure;
};

}  // namespace tandra::clock
