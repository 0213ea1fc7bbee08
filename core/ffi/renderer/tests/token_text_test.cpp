// The program clock with the renderer's own phases draws a text showing "{time}" with the time of
// the text variables' clock: its picture holds still while that clock stands and changes when
// the clock moves on, the project unchanged.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ffi/renderer/tests/program_frames.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/text/vars/text_vars.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

bool any_lit(const Frame& frame) {
    for (uint8_t byte : frame.bgra) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

TEST(TokenText, ATimeTokenIsRedrawnWhenItsValueChanges) {
    // 2026-06-01 10:00 UTC; the snapshot's age runs on the same clock.
    static ManualClock clock(1'780'308'000'000, std::chrono::seconds(10));
    render::set_text_var_readers({}, clock);

    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Clock", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"{time}"}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    set_source_property(state, text, "color", Value(Rgba{1, 1, 1, 1}));
    add_layer(state, scene, item_contents::Source{text});

    auto model = std::make_shared<const ModelState>(state);
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    const clock::ProgramPhaseParts parts = frame_testing::own_parts();
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
    });
    clock::set_cpu_frames(*handle->state, true);

    Frame frame{160, 90, std::vector<uint8_t>(160 * 90 * 4, 0)};
    auto copy = [&] {
        return frame_copy(handle.get(), feed, CopyTarget::Main, frame.width, frame.height,
                          frame.bgra.data(), frame.bgra.size()) == 0;
    };
    // Waits for a copied frame that `done` accepts, at most 30 s.
    auto copy_until = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (copy() && done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };

    ASSERT_TRUE(copy_until([&] { return any_lit(frame); })) << "the time is drawn";
    const std::vector<uint8_t> first = frame.bgra;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(copy_until([] { return true; }));
        EXPECT_EQ(frame.bgra, first) << "the clock stands: frame " << i;
    }

    clock.advance(std::chrono::minutes(61));
    EXPECT_TRUE(copy_until([&] { return any_lit(frame) && frame.bgra != first; }))
        << "the time an hour and a minute later is drawn";

    free_renderer_handle(std::move(handle));
    render::set_text_var_readers({});
}

}  // namespace
}  // namespace tandra
