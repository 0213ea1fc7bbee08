#pragma once
// The sources whose pictures a frame may draw now: those the frame's views show, those waiting
// inside a layer transition, and those of a scene drawn on its own (a preview read into memory
// keeps its scene's pictures coming for 2 s after its last draw).

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/clock_steps.h"
#include "render/frame/frame_pass/sources_in_view.h"

namespace tandra::render {

inline constexpr std::chrono::seconds single_draw_keep{2};

struct SingleDraws {
    std::optional<SingleDrawMark> mark;
    std::vector<Uuid> scenes;  // drawn on their own, kept until their owner lets them go
};

// What a scene shows now on the main canvas.
using SceneShownNow = std::function<SourceSet(const ModelState&, const Uuid& scene)>;

// `frame_now` holds the sources the frame's own views show now; `pending` those filed apart
// inside running layer transitions.
SourceSet frame_in_view_set(const ModelState& model, SourceSet frame_now, const SourceSet& pending,
                            const SingleDraws& draws, FrameClock::time_point now,
                            const SceneShownNow& scene_sources_now);

}  // namespace tandra::render
