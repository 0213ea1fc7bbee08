#pragma once
// The clock's renderer over the GPU renderer: the main canvas's on-air scene drawn by the frame
// pass as a clock tick, read back at the drawing size and handed on as BGRA.

#include <functional>
#include <memory>
#include <vector>

#include "base/error.h"
#include "clock/audio_sink.h"
#include "clock/program_source.h"
#include "output/projectors/projector_registry.h"
#include "render/card/renderer/make_renderer.h"
#include "render/frame/frame_pass/frame_phases.h"

namespace tandra::clock {

// The frame's phases, made on the new renderer's device; none: the frame pass's defaults.
using PhasesMaker = std::function<std::unique_ptr<render::FramePhases>(render::GpuRenderer&)>;

// Made on the clock thread, which then owns the device. `projectors`: the registry whose
// projectors it draws on every tick; none: it draws no projectors. `sound`: where the audio sink
// it is given goes, for the media sources it plays; none: the sink is not kept.
Result<std::unique_ptr<ProgramRenderer>> make_gpu_program_renderer(
    const render::RendererSetup& setup, const PhasesMaker& phases = {},
    std::shared_ptr<ProjectorRegistry> projectors = nullptr,
    std::shared_ptr<AudioSinkSlot> sound = nullptr);

// RGBA bytes to BGRA in place.
void swap_red_and_blue(std::vector<uint8_t>& pixels);

}  // namespace tandra::clock
