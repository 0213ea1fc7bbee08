#pragma once
// A Move or a layer-by-layer transition played on the preview collection as the program plays
// a switch: "Out" on program, then "In" taken with the transition, each frame drawn by the
// program's own frame pass and phases (the move planner, the layer plan, the scene drawing) on
// a frame state of its own. The frames are re-renders, not ticks, and the phases that keep the
// renderer's stores in step with the collection (pictures, texts, live sources, filters and
// their caches) do not run: a collection that holds none of the program's sources must not let
// them go.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "render/frame/program/move_preview_collection.h"
#include "gpu/owned.h"
#include "model/records/transitions/transition.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::clock {

// The program's road and phases the preview scene is drawn through.
struct ThumbnailSceneRoad {
    render::FrameRoad& road;
    render::FramePhases& phases;
};

// The program's phases as the preview scene's frames use them: the switch's steps, the layout
// and the scene and transition drawing are the program's; the steps that keep or let go of what
// the renderer holds for the collection do nothing.
class PreviewScenePhases final : public render::FramePhases {
  public:
    explicit PreviewScenePhases(render::FramePhases& program) : program_(program) {}
    void advance_canvas_program(const ModelState& snapshot, render::ProgramChanges& changes,
                                render::CanvasTransitions& transitions, const Uuid& canvas,
                                const Uuid& scene, int64_t time_ms) override {
        program_.advance_canvas_program(snapshot, changes, transitions, canvas, scene, time_ms);
    }
    std::vector<Uuid> visible_sources(const ModelState& snapshot, const Uuid& canvas,
                                      const Uuid& scene, int64_t now_ms) override {
        return program_.visible_sources(snapshot, canvas, scene, now_ms);
    }
    const render::LiveRecords* live_records() override { return program_.live_records(); }
    std::optional<render::CanvasLayout> lay_out_canvas_with_state(
        const ModelState& snapshot, const Uuid& canvas, const Uuid& scene, int64_t time_ms,
        const render::CanvasLayerState& layer_state) override {
        return program_.lay_out_canvas_with_state(snapshot, canvas, scene, time_ms, layer_state);
    }
    render::SceneServices* scene_services() override { return program_.scene_services(); }
    render::TransitionServices* transition_services() override {
        return program_.transition_services();
    }

  private:
    render::FramePhases& program_;
};

class PreviewSceneSwitch {
  public:
    // The switch starts at `start_unix_ms`; `preview` is the collection it plays on.
    PreviewSceneSwitch(ThumbnailSceneRoad drawing, MovePreviewCollection preview,
                       const Transition& transition, int64_t start_unix_ms);
    PreviewSceneSwitch(const PreviewSceneSwitch&) = delete;
    PreviewSceneSwitch& operator=(const PreviewSceneSwitch&) = delete;
    // The switch is brought to its end, so the phases keep nothing of the preview's canvas.
    ~PreviewSceneSwitch();

    // How long the switch runs: a layer-by-layer change lasts as long as its plan.
    uint64_t duration_ms() const { return duration_ms_; }

    // Draws the canvas `time_ms` after the switch (times never go back) and records it into
    // `target` (an RGBA8 unorm sRGB view of the canvas's size) in the frame's own submission.
    Result<void> draw(uint64_t time_ms, WGPUTextureView target);

  private:
    // The canvas at `unix_ms` with `on_air` on program; with `target`, the frame is put there.
    Result<void> draw_at(int64_t unix_ms, const Uuid& on_air, WGPUTextureView target);

    ThumbnailSceneRoad drawing_;
    PreviewScenePhases phases_;
    MovePreviewCollection preview_;
    render::FramePassState pass_;
    int64_t start_ms_ = 0;
    uint64_t duration_ms_ = 0;
    bool switched_ = false;
};

}  // namespace tandra::clock
