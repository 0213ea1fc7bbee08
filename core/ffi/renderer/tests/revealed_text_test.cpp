// The program clock with the renderer's own phases draws a text layer's reveal as the frame pass
// started it: a text that reveals after a delay shows nothing of itself in the first frames of
// the program, where the same text without a reveal is lit.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "ffi/clock/gpu/model_feed.h"
#include "ffi/clock/gpu/program_phases.h"
#include "ffi/renderer/renderer_handle.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/filter_params/shader_filter_params.h"
#include "render/layout_groups/still_picture_layout.h"
#include "render/text_engine/serve/text_job_pictures.h"
#include "render/text_engine/serve/text_style.h"
#include "render/text_engine/tests/test_fonts.h"

namespace tandra {
namespace {

using namespace tandra::testing;

// Whether any pixel is lit in each of the first `count` frames the program answers with, or
// until one is lit when `until_lit` (at most 30 s).
std::vector<bool> program_frames_lit(const ModelState& state, size_t count, bool until_lit) {
    auto model = std::make_shared<const ModelState>(state);
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        render::TextEngineOptions fonts;
        fonts.fontconfig_file = render::testing::pinned_font_config();
        return clock::make_gpu_program_renderer(
            quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at,
                                          render::text_engine_services(fonts)}));
    });
    clock::set_cpu_frames(*handle->state, true);
    std::vector<uint8_t> bgra(160 * 90 * 4);
    std::vector<bool> lit;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lit.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::fill(bgra.begin(), bgra.end(), 0);
        if (frame_copy(handle.get(), feed, CopyTarget::Main, 160, 90, bgra.data(), bgra.size()) ==
            0) {
            lit.push_back(std::ranges::any_of(bgra, [](uint8_t b) { return b != 0; }));
            if (until_lit && lit.back()) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    free_renderer_handle(std::move(handle));
    return lit;
}

TEST(RevealedText, ARevealStartedByTheFramePassHoldsTheTextBackUntilItsDelay) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Title", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"HI"}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    set_source_property(state, text, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{text});

    const std::vector<bool> plain = program_frames_lit(state, 100, true);
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(plain.back()) << "the text without a reveal is drawn";

    // Typed in after 30 s: nothing of it shows in the first frames.
    set_source_property(state, text, "reveal", Value(PropertyEnum{"typewriter"}));
    set_source_property(state, text, "reveal_delay", Value(30.0));
    const std::vector<bool> revealed = program_frames_lit(state, 5, false);
    ASSERT_EQ(revealed.size(), 5u);
    EXPECT_EQ(std::ranges::count(revealed, true), 0);
}

}  // namespace
}  // namespace tandra
