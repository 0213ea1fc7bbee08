// After each program frame the renderer leaves what still moves in the process-wide slot other
// threads read.

#include <gtest/gtest.h>

#include <memory>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/motion_snapshot/motion_snapshot.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

using namespace tandra::testing;

TEST(MotionAfterTick, AProgramFrameLeavesItsFadesAndClockValueInTheSlot) {
    ModelState state = new_collection(64, 36, 30, "Motion");
    const Uuid scene = state.program.begin()->second;
    const Uuid source = add_source(state, "Colour", "tandra.color");
    add_layer(state, scene, item_contents::Source{source});
    const Uuid filter = add_filter(state, source, "Fading");
    Source with_fade = **state.sources.find(source);
    with_fade.filters.back().fades.insert_or_assign("opacity", Fade{0, 1'700'000'000'000, 500, {}});
    state.sources = state.sources.set(source, share(std::move(with_fade)));

    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto renderer = clock::make_gpu_program_renderer(
        quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}}));
    ASSERT_TRUE(renderer) << renderer.error().message;
    const int64_t at_ms = 1'700'000'000'100;
    auto model = std::make_shared<const ModelState>(state);
    auto frame = (*renderer)->draw_program(
        clock::tick_snapshot_of(model, at_ms, clock::animation_signals()), at_ms, 64, 36);
    ASSERT_TRUE(frame) << frame.error().message;

    const render::MotionSnapshot motion = render::latest_motion_snapshot();
    EXPECT_TRUE(motion.present);
    EXPECT_EQ(motion.clock_value, static_cast<uint64_t>(at_ms));
    EXPECT_TRUE(motion.transitions.empty()) << "no switch was made";
    ASSERT_EQ(motion.fades.size(), 1u);
    EXPECT_EQ(motion.fades.begin()->first, (render::FadeKey{filter, "opacity"}));
    EXPECT_EQ(motion.fades.begin()->second.duration_ms, 500u);
    renderer->reset();
}

TEST(MotionAfterTick, ASwitchWithAFadeLeavesItsRunningTransitionInTheSlot) {
    ModelState state = new_collection(64, 36, 30, "First");
    const Uuid canvas = main_canvas_id(state);
    const Uuid first = state.program.begin()->second;
    const Uuid second = add_scene(state, "Second");
    for (const Uuid& scene : {first, second}) {
        add_layer(state, scene, item_contents::Source{add_source(state, "Colour", "tandra.color")});
    }
    state.transition.kind = transition_kinds::Fade{};
    state.transition.duration_ms = 1000;

    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto renderer = clock::make_gpu_program_renderer(
        quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}}));
    ASSERT_TRUE(renderer) << renderer.error().message;
    auto draw = [&](int64_t at_ms) {
        auto model = std::make_shared<const ModelState>(state);
        auto frame = (*renderer)->draw_program(
            clock::tick_snapshot_of(model, at_ms, clock::animation_signals()), at_ms, 64, 36);
        ASSERT_TRUE(frame) << frame.error().message;
    };
    const int64_t start = 1'700'000'000'000;
    draw(start);
    EXPECT_TRUE(render::latest_motion_snapshot().transitions.empty());
    state.program = std::move(state.program).set(canvas, second);
    draw(start + 100);
    const render::MotionSnapshot switching = render::latest_motion_snapshot();
    ASSERT_EQ(switching.transitions.size(), 1u) << "one canvas switching";
    EXPECT_EQ(switching.transitions[0].to, second);
    EXPECT_EQ(switching.transitions[0].length_ms, 1000u);
    EXPECT_EQ(switching.clock_value, static_cast<uint64_t>(start + 100));
    draw(start + 1200);
    EXPECT_TRUE(render::latest_motion_snapshot().transitions.empty()) << "the fade is over";
    renderer->reset();
}

}  // namespace
}  // namespace tandra
