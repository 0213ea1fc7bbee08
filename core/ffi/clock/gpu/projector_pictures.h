#pragma once
// The projector windows' pictures, drawn on the clock's renderer once a tick: the program, the
// studio-mode preview or one scene, each at the size its window wants, stored into the
// renderer's projector registry, whose windows are then called back. A projector whose scene or
// source is gone from the collection is marked gone instead.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "ffi/projectors/projector_registry.h"
#include "model/state/model_state.h"
#include "render/frame_pass/frame_pass.h"
#include "render/frame_pass/frame_phases.h"
#include "render/frames/frame_road.h"

namespace tandra::clock {

class ProjectorPictures {
  public:
    // `projectors` may be null: then there is nothing to draw.
    ProjectorPictures(render::FrameRoad& road, render::FramePhases& phases,
                      std::shared_ptr<ProjectorRegistry> projectors);
    ~ProjectorPictures();

    void draw(const ModelState& state, int64_t unix_ms);

  private:
    render::FrameRoad& road_;
    std::unique_ptr<render::FramePhases> phases_;
    std::shared_ptr<ProjectorRegistry> projectors_;
    // Each projector draws with a frame state of its own, so its frames never count as the
    // program's nor as another projector's.
    std::unordered_map<uint32_t, render::FramePassState> states_;
};

}  // namespace tandra::clock
