#pragma once
// A Move or a layer-by-layer transition played on the preview collection as the program plays
// a switch: "Out" on program, then "In" taken with the transition, each frame a tick of the
// program's own frame pass and phases (the move planner, the layer plan, the scene drawing) on
// a frame state of its own, so nothing of the program's ticks is touched.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "ffi/clock/gpu/move_preview_collection.h"
#include "gpu/owned.h"
#include "model/records/transition.h"
#include "render/frame_pass/frame_pass.h"
#include "render/frame_pass/frame_phases.h"
#include "render/frames/frame_road.h"

namespace tandra::clock {

// The program's road and phases the preview scene is drawn through.
struct ThumbnailSceneRoad {
    render::FrameRoad& road;
    render::FramePhases& phases;
};

class PreviewSceneSwitch {
  public:
    // The switch starts at `start_unix_ms`; `preview` is the collection it plays on.
    PreviewSceneSwitch(ThumbnailSceneRoad drawing, MovePreviewCollection preview,
                       const Transition& transition, int64_t start_unix_ms);
    PreviewSceneSwitch(const PreviewSceneSwitch&) = delete;
    PreviewSceneSwitch& operator=(const PreviewSceneSwitch&) = delete;

    // How long the switch runs: a layer-by-layer change lasts as long as its plan.
    uint64_t duration_ms() const { return duration_ms_; }

    // Draws the canvas `time_ms` after the switch (times never go back) and records it into
    // `target` (an RGBA8 unorm sRGB view of the canvas's size) in the frame's own submission.
    Result<void> draw(uint64_t time_ms, WGPUTextureView target);

  private:
    // One tick of the frame pass with `on_air` on program; with `target`, the frame is put there.
    Result<void> tick(int64_t unix_ms, const Uuid& on_air, WGPUTextureView target);

    ThumbnailSceneRoad drawing_;
    MovePreviewCollection preview_;
    render::FramePassState pass_;
    int64_t start_ms_ = 0;
    uint64_t duration_ms_ = 0;
    bool switched_ = false;
};

}  // namespace tandra::clock
