#pragma once
// Pack transitions drawn between two pictures a caller hands in (the transitions bar's and the
// pack picker's previews), on the renderer's own device: each picture uploaded once, one pass of
// the pack's shader per progress value, all frames read back together as straight RGBA.

#include <cstdint>
#include <vector>

#include "base/error.h"
#include "clock/program_source.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/passes/effect_pipelines/effect_pipelines.h"

namespace tandra::clock {

// The pack's shader comes from (and is kept in) `pipelines`. An unknown pack id, a shader that
// does not compile or settings that do not read fail with a text the user can be shown.
Result<std::vector<uint8_t>> draw_caller_transition_frames(
    render::GpuRenderer& renderer, render::EffectPipelines& pipelines,
    const render::EffectPipelineCompiler& compile, const TransitionFramesAsk& ask);

}  // namespace tandra::clock
