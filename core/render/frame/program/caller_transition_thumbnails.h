#pragma once
// A strip of thumbnail frames of a transition as the collection stores it, played between the
// two built-in pictures on the renderer's own device: the transitions bar's hover previews and
// its check of a shader transition.

#include <cstdint>
#include <vector>

#include "base/error.h"
#include "clock/program_source.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/frame/program/preview_scene_switch.h"
#include "render/passes/effect_pipelines/effect_pipelines.h"

namespace tandra::clock {

// The frames one after another, each ask.width x ask.height straight RGBA. A shader or pack
// transition's shader comes from (and is kept in) `pipelines`; one that cannot be had fails with
// the text the user is shown, so a check of the shader says why. A Move and a layer-by-layer
// change play on the preview scene, drawn through `scenes` as the program draws a switch; a luma
// wipe follows the picture the ask brings (`wipe_thumbnail_picture`).
Result<std::vector<uint8_t>> draw_caller_transition_thumbnails(
    render::GpuRenderer& renderer, render::EffectPipelines& pipelines,
    const render::EffectPipelineCompiler& compile, ThumbnailSceneRoad scenes,
    const TransitionThumbnailsAsk& ask);

}  // namespace tandra::clock
