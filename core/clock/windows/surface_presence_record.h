#pragma once
// What the front end reads of a preview window bound to the renderer: the clock thread writes it
// as the window's presenter reports, the C interface reads it from any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::clock {

// The presenter's own report of itself, besides a picture shown.
enum class PresenterReport { None, Alive, NotVisible };

struct SurfacePresence {
    std::optional<std::string> error;  // the presenter failed and presents no more
    bool presented = false;            // a picture has been shown in the window
    PresenterReport report = PresenterReport::None;
    std::string status;
    uint64_t presented_frames = 0;  // pictures shown in the window so far
};

}  // namespace tandra::clock
