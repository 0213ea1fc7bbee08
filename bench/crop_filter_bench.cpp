// One 1920 x 1080 program frame drawn by the program clock's renderer with its own phases, over a
// display capture of a 1920 x 1080 Xvfb the benchmark starts itself: the capture cut to its left
// 961 columns by a crop filter (right 959), beside the same cut typed into the layer's own crop,
// the capture uncut, and the crop filter beside a colour correction, which the filter chain draws.
// The counters are the milliseconds a frame of the renderer's busiest phases and labelled times
// ("filters: Screen" is the capture's filter chain). Each frame is drawn once the capture has
// published a new picture (the wait is not timed), so every frame takes a picture it has not
// drawn yet, as on air.
//
// The card is whatever the GPU library offers: on a machine without one, Mesa's llvmpipe.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "clock/animation_signals.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/statistics/render_reporting.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/xvfb_server.h"

namespace {

using namespace tandra;
using namespace tandra::testing;

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;

enum class Cut { none, crop_filter, layer_crop, crop_and_colour };

ModelState collection(Cut cut, Uuid& capture) {
    ModelState state = new_collection(width, height, 60, "Scene");
    const Uuid scene = state.program.begin()->second;
    capture = add_source(state, "Screen", "tandra.display_capture");
    const Uuid item = add_layer(state, scene, item_contents::Source{capture});
    if (cut == Cut::crop_filter || cut == Cut::crop_and_colour) {
        edit_source(state, capture, [cut](Source& s) {
            Filter crop;
            crop.id = new_id();
            crop.name = "Crop/Pad";
            crop.type_id = "tandra.filter.crop";
            crop.props.values.emplace("right", Value(959.0));
            s.filters.push_back(std::move(crop));
            if (cut == Cut::crop_and_colour) {
                Filter colour;
                colour.id = new_id();
                colour.name = "Colour";
                colour.type_id = "tandra.filter.color_correction";
                s.filters.push_back(std::move(colour));
            }
        });
    } else if (cut == Cut::layer_crop) {
        edit_layer(state, item, [](Item& i) { i.crop.right = 959; });
    }
    return state;
}

// Until the capture has published a picture after `seen` (at most 10 s); its count.
std::optional<uint64_t> next_picture(const Uuid& capture, uint64_t seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<render::FrameArrival> arrival =
            render::frame_signal().frame_arrival(capture);
        if (arrival && arrival->count > seen) {
            return arrival->count;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

void capture_frame(benchmark::State& state) {
    const Cut cut = static_cast<Cut>(state.range(0));
    XvfbServer server("1920x1080x24");
    if (server.name().empty()) {
        state.SkipWithError("Xvfb did not start (is the xvfb package installed?)");
        return;
    }
    Uuid capture;
    const ModelState collected = collection(cut, capture);
    auto model = std::make_shared<const ModelState>(collected);
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    const clock::ScreenDesktop desktop{capture::DesktopKind::x11, server.name()};
    auto renderer = clock::make_gpu_program_renderer(
        quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}},
                                     {}, [desktop](const Source& source) {
                                         return clock::open_screen_feed(source, desktop);
                                     }));
    if (!renderer) {
        state.SkipWithError(renderer.error().message.c_str());
        return;
    }
    int64_t now_ms = 1'700'000'000'000;
    const auto draw = [&] {
        now_ms += 16;
        return (*renderer)->draw_program(
            clock::tick_snapshot_of(model, now_ms, clock::animation_signals()), now_ms, width,
            height);
    };
    // Frames open the capture and lay its layer out once its pictures come: 20 of them first.
    uint64_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen < 20) {
        if (std::chrono::steady_clock::now() > deadline || !draw()) {
            state.SkipWithError("the capture published no picture, or the frame failed");
            return;
        }
        const std::optional<render::FrameArrival> arrival =
            render::frame_signal().frame_arrival(capture);
        seen = arrival ? arrival->count : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    auto* reporting = dynamic_cast<render::RenderReporting*>(renderer->get());
    if (reporting != nullptr) {
        reporting->take_render_report();  // the timed frames' phases alone
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::optional<uint64_t> count = next_picture(capture, seen);
        state.ResumeTiming();
        if (!count) {
            state.SkipWithError("the capture stopped publishing pictures");
            return;
        }
        seen = *count;
        auto frame = draw();
        if (!frame) {
            state.SkipWithError(frame.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(frame->pixels.data());
    }
    // The processor's milliseconds a frame in the busiest phases, and in the labelled draws.
    if (reporting != nullptr && state.iterations() > 0) {
        const render::RenderReport report = reporting->take_render_report();
        const double frames = static_cast<double>(state.iterations());
        for (const auto& [label, ms] : report.phase_times) {
            if (ms / frames >= 0.5) {
                state.counters["ms " + label] = ms / frames;
            }
        }
        for (const auto& [label, ms] : report.scene_draw_times) {
            if (ms / frames >= 0.5) {
                state.counters["ms " + label] = ms / frames;
            }
        }
    }
}

BENCHMARK(capture_frame)
    // 0 none, 1 a crop filter (right 959), 2 the layer's crop (right 959), 3 the crop filter
    // beside a colour correction (through the filter chain)
    ->ArgName("cut")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
