#pragma once
// The feed of a display, window or game capture: the capture opened on the feed's own worker
// ("tandra-screen-open", joined when the feed goes) and its newest picture handed to the frame. A
// failed open shows its reason and is tried again two seconds later; a capture whose window closed
// says so and shows the window again once it is back. On X11 the core captures the desktop itself;
// a Wayland desktop lets only its screen-cast portal capture, which this system does not reach yet.

#include <memory>
#include <string>
#include <string_view>

#include "capture/targets/desktop_targets.h"
#include "render/frame/program/feeds/live_feeds.h"
#include "render/sources/screen_capture/screen_capture.h"

namespace tandra::clock {

inline constexpr std::string_view wayland_screen_capture =
    "Screen capture on a Wayland desktop is not available on this system";
inline constexpr std::string_view no_desktop_to_capture = "There is no desktop to capture";

// Which desktop the captures capture: its kind, and on X11 the server (empty: $DISPLAY).
struct ScreenDesktop {
    capture::DesktopKind kind = capture::DesktopKind::none;
    std::string display_name;
};
ScreenDesktop screen_desktop_of_environment();

bool is_screen_capture(const Source& source);

// The main canvas's frame rate; 60 without a main canvas, and a denominator of 0 taken as 1.
double main_canvas_fps(const ModelState& snapshot);

// How much the frame of `call` needs the capture's pictures.
render::ScreenDemand screen_capture_demand(const render::SourceStepCall& call,
                                           const Source& source);

// What a capture's feed is opened from: its target, pointer and pick. A change of it opens the
// capture again.
std::string screen_feed_key(const Source& source);

// A window or game capture that names no window says so on any desktop.
std::unique_ptr<LiveFeed> open_screen_feed(const Source& source, const ScreenDesktop& desktop);

}  // namespace tandra::clock
