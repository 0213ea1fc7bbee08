// The program clock with the renderer's own phases draws a text layer's reveal as the frame pass
// started it: a text that reveals after a delay shows nothing of itself in the first frames of
// the program, where the same text without a reveal is lit. A text typing itself in shows the
// part typed so far, letter by letter or word by word as its reveal says.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/lettering/text_engine/serve/text_job_pictures.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/lettering/text_engine/tests/test_fonts.h"
#include "render/passes/filter_params/shader_filter_params.h"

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

// The first and one-past-last lit columns of a frame.
std::pair<uint32_t, uint32_t> lit_columns(const frame_testing::Frame& frame) {
    uint32_t first = frame.width, end = 0;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            if (frame.lit(x, y)) {
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }
    return {first, end};
}

// A red text of 0.4 canvas heights in DejaVu Sans on the program's scene.
Uuid add_red_text(ModelState& state, const char* words) {
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Title", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{words}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    set_source_property(state, text, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{text});
    return text;
}

TEST(RevealedText, ARevealTheFramePassRunsComesInWhileNothingElseMoves) {
    for (const char* reveal : {"typewriter", "words"}) {
        SCOPED_TRACE(reveal);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid text = add_red_text(state, "HH HH");
        const auto whole = lit_columns(frame_testing::program_frame(state, 160, 90));
        ASSERT_LT(whole.first, whole.second);
        // At 24 characters a second the text is in after about a fifth of a second; only the
        // clock drawing on while the reveal runs shows it.
        set_source_property(state, text, "reveal", Value(PropertyEnum{reveal}));
        const frame_testing::Frame revealed = frame_testing::program_frame_when(
            state, 160, 90, frame_testing::own_parts(),
            [&](const frame_testing::Frame& frame) { return lit_columns(frame) == whole; });
        EXPECT_EQ(lit_columns(revealed), whole);
    }
}

TEST(RevealedText, ATextTypingItselfInShowsWhatIsTypedSoFar) {
    struct Case {
        const char* name;
        const char* text;
        const char* reveal;  // none: the typing's own letter-by-letter reveal
        uint64_t typed;      // characters typed when the typing starts
    };
    const Case cases[] = {
        {"letter by letter, one of two letters typed", "HH", nullptr, 1},
        {"word by word, the first of two words typed", "HH HH", "words", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid text = add_red_text(state, c.text);
        const auto [whole_first, whole_end] =
            lit_columns(frame_testing::program_frame(state, 160, 90));
        ASSERT_LT(whole_first, whole_end);

        if (c.reveal != nullptr) {
            set_source_property(state, text, "reveal", Value(PropertyEnum{c.reveal}));
        }
        // The rest is typed over a thousand years: no further letter shows while the test runs.
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        state.typing.insert_or_assign(text, Typing{c.text, now, c.typed, 1ull << 45});
        const auto [typed_first, typed_end] =
            lit_columns(frame_testing::program_frame(state, 160, 90));
        EXPECT_EQ(typed_first, whole_first);
        // The first half of the text shows, the second does not.
        EXPECT_LE(typed_end, (whole_first + whole_end) / 2 + 1) << whole_end;
        EXPECT_GT(typed_end, whole_first + (whole_end - whole_first) / 4) << whole_end;
    }
}

}  // namespace
}  // namespace tandra
