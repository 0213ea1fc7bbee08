#pragma once
// The canvas a live, recording or replay output takes its pictures from.

#include <cstdint>

#include "base/error.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct LiveCanvasInfo {
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t fps_num = 1;
    uint32_t fps_den = 1;
    // The main canvas's frame rate over this canvas's: the clock frames per frame of this one.
    uint32_t frame_step = 1;
};

inline constexpr const char* vertical_canvas_off_text =
    "Turn on the vertical canvas first (Settings › Video › Vertical canvas).";

// Each value at least 1. "no canvas" without a main canvas; the vertical one needs to exist and
// be switched on.
Result<LiveCanvasInfo> live_canvas_info(const ModelState& state, bool vertical);

}  // namespace tandra::live
