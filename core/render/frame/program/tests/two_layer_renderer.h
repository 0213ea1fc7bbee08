#pragma once
// The renderer handle the C interface makes, on the system clock, with the GPU renderer drawing
// the two-layer scene of two_layers.h and printing nothing.

#include <memory>
#include <string_view>

#include "render/frame/program/gpu_program_renderer.h"
#include "clock/grid/tick_clock.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/two_layers.h"

namespace tandra::frame_testing {

inline std::unique_ptr<TandraRenderer> two_layer_renderer_handle() {
    return make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(
            quiet, [](render::GpuRenderer& r) { return std::make_unique<TwoLayers>(r); });
    });
}

}  // namespace tandra::frame_testing
