// Transition thumbnails drawn on the program's own renderer and phases between its frames: a Move
// or a change layer by layer plays on a collection of its own, and the program keeps what it
// holds for its collection (the pictures it shows) and draws on as before.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/tests/frames/scratch_folder.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/program/caller_transition_thumbnails.h"
#include "render/frame/program/program_phases.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_params/filter_tables.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;

constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;

render::GpuRenderer made_renderer() {
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = render::make_renderer(quiet);
    if (!made) {
        ADD_FAILURE() << made.error().text;
        std::abort();
    }
    return std::move(*made);
}

// A collection whose one scene shows a red picture over the whole canvas, drawn by the
// renderer's own phases.
struct OnAirRig {
    fs::path dir = scratch_folder("tandra-thumbnails-on-air");
    ModelState state = new_collection(frame_width, frame_height, 30, "Red");
    Uuid canvas = main_canvas_id(state);
    Uuid scene = state.program.begin()->second;
    std::string red_file = (dir / "red.gif").string();
    render::GpuRenderer renderer = made_renderer();
    clock::ProgramPhases phases{renderer,
                                {render::lay_out_with_pictures, render::filter_pass_at, {}}};
    render::FrameRoad road{renderer.device, *renderer.health, renderer.pipelines, renderer.number};
    render::FramePassState frame_state;
    render::EffectPipelines pipelines;
    render::EffectPipelineCompiler compile = render::gpu_effect_compiler(
        renderer.device, renderer.pipelines.shader_effects_layout.get());
    int64_t now_ms = 1'700'000'000'000;

    OnAirRig() {
        EXPECT_TRUE(render::testing::write_gif(
            red_file, frame_width, frame_height,
            {{0, 0, int(frame_width), int(frame_height),
              std::vector<GifPixelType>(frame_width * frame_height, 0), 10}}));
        const Uuid picture = add_source(state, "Red picture", "tandra.image");
        set_source_property(state, picture, "file", Value(PropertyPath{red_file}));
        add_layer(state, scene, item_contents::Source{picture});
    }
    ~OnAirRig() { fs::remove_all(dir); }

    // The program frame's top left pixel at the next tick; none when it was not drawn.
    std::optional<std::array<uint8_t, 4>> corner() {
        const int64_t at = ++now_ms;
        frame_state.wall_ms = [at] { return at; };
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = frame_width;
        request.target_height = frame_height;
        const render::CanvasDraw draw{canvas, scene, frame_width, frame_height, true};
        auto outputs = render::render_and_deliver(road, frame_state, phases, state, draw, request);
        if (!outputs || !outputs->preview || outputs->preview->size() < 4) {
            return std::nullopt;
        }
        const std::vector<uint8_t>& p = *outputs->preview;
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    }

    bool holds_red_picture() const {
        const auto& stills = renderer.pictures->phase().stores.stills;
        const auto found = stills.find(red_file);
        return found != stills.end() && found->second != nullptr;
    }
};

TEST(TransitionThumbnailsOnAir, APreviewSceneLeavesTheProgramsPicturesAndFrames) {
    OnAirRig rig;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!rig.holds_red_picture() && std::chrono::steady_clock::now() < deadline) {
        rig.corner();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(rig.holds_red_picture());
    const std::array<uint8_t, 4> red{255, 0, 0, 255};
    ASSERT_EQ(rig.corner(), red);
    struct Case {
        const char* text;
        TransitionKind kind;
    };
    const Case cases[] = {{"a Move", MoveSettings{}}, {"layer by layer", LayerByLayer{}}};
    for (const Case& c : cases) {
        const char* text = c.text;
        Transition transition;
        transition.kind = c.kind;
        transition.duration_ms = 400;
        clock::TransitionThumbnailsAsk ask;
        ask.transition = std::make_shared<const Transition>(std::move(transition));
        ask.width = 32;
        ask.height = 18;
        ask.frames = 4;
        const Result<std::vector<uint8_t>> strip = clock::draw_caller_transition_thumbnails(
            rig.renderer, rig.pipelines, rig.compile, {rig.road, rig.phases}, ask);
        ASSERT_TRUE(strip.has_value()) << text << ": " << strip.error().message;
        EXPECT_EQ(strip->size(), size_t{32} * 18 * 4 * 4) << text;
        // Nothing of the program's collection is wanted by the preview's: it is kept all the same.
        EXPECT_TRUE(rig.holds_red_picture()) << text;
        EXPECT_EQ(rig.corner(), red) << text;
    }
}

}  // namespace
}  // namespace tandra
