#pragma once
// How much a frame needs a screen capture's pictures, from what the frame knows of the source.
// Whatever draws the source (the program, another view, a transition, a source that refers to
// it) needs every picture; one only kept running, or asked for a picture by another part of the
// renderer, needs two a second; one shown nowhere needs none, and its capture rests.

#include <chrono>
#include <optional>

#include "render/sources/screen_capture/screen_capture.h"

namespace tandra::render {

struct ScreenDemandFacts {
    bool watched = false;              // something samples every picture of it
    bool viewed_alone = false;         // a view of the source alone drew it less than 1 s ago
    bool keep_running_hidden = false;  // the source's own "keep_running_hidden"
    bool in_transition = false;
    bool kept_by_renderer = false;  // the renderer's externally shown or kept-live sets
    bool drawn = false;             // the program, other views or a source referring to it
    bool run_all = false;
    bool kept_live = false;  // the frame's kept-live set
    bool requested = false;  // see `capture_requested`
};

ScreenDemand screen_demand(const ScreenDemandFacts& facts);

// Another part of the renderer asked for a picture less than 250 ms ago, and none was delivered
// for it in the second before.
bool capture_requested(std::optional<std::chrono::steady_clock::time_point> requested,
                       std::optional<std::chrono::steady_clock::time_point> delivered,
                       std::chrono::steady_clock::time_point now);

}  // namespace tandra::render
