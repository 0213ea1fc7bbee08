// The program canvas drawn by the program clock's renderer as one tick does it: the frame pass
// over the collection's on-air scene, the picture read back at the drawing size and turned into
// the previews' BGRA. One and four half-transparent layers over the whole canvas, at 1080p and
// 720p. Frames per second are the "frames/s" counter.
//
// The card is whatever the GPU library offers: on a machine without one, Mesa's llvmpipe.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/tests/two_layers.h"

namespace {

using namespace tandra;

class FlatLayers final : public render::FramePhases {
  public:
    FlatLayers(render::GpuRenderer& r, int count, double wide) : wide_(wide) {
        for (int i = 0; i < count; ++i) {
            const std::array<uint8_t, 4> rgba{static_cast<uint8_t>(60 * i), 120, 200, 128};
            if (auto made = frame_testing::flat_picture(r, rgba)) {
                layers_.push_back(std::move(*made));
            }
        }
    }

    std::optional<render::CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&,
                                                       const Uuid&, int64_t) override {
        render::CanvasLayout layout;
        for (size_t i = 0; i < layers_.size(); ++i) {
            render::PlacedLayer layer;
            layer.corners = {render::LayoutPoint{0, 0}, render::LayoutPoint{wide_, 0},
                             render::LayoutPoint{wide_, 1}, render::LayoutPoint{0, 1}};
            layout.scene.layers.push_back(layer);
            layout.entries.push_back({i, 0, {}});
            layout.pictures.push_back({layers_[i].group.get(), 0});
        }
        return layout;
    }

  private:
    double wide_;
    std::vector<frame_testing::FlatPicture> layers_;
};

void program_canvas(benchmark::State& state) {
    const auto width = static_cast<uint32_t>(state.range(0));
    const auto height = static_cast<uint32_t>(state.range(1));
    const int layers = static_cast<int>(state.range(2));
    auto model = std::make_shared<const ModelState>(new_collection(width, height, 30, "Scene"));
    const clock::TickSnapshot snapshot = clock::tick_snapshot_of(model, 0, clock::animation_signals());
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto renderer = clock::make_gpu_program_renderer(quiet, [&](render::GpuRenderer& r) {
        return std::make_unique<FlatLayers>(r, layers, double(width) / height);
    });
    if (!renderer) {
        state.SkipWithError(renderer.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        auto frame = (*renderer)->draw_program(snapshot, 0, width, height);
        if (!frame) {
            state.SkipWithError(frame.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(frame->pixels.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(program_canvas)
    ->ArgNames({"w", "h", "layers"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 4})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
