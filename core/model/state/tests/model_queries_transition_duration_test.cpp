// How long the next scene transition on a canvas plays.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/state/model_queries.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_canvas;
using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::edit_scene;
using testing::main_canvas_id;

Transition of_kind(TransitionKind kind, uint32_t duration_ms) {
    Transition transition;
    transition.kind = std::move(kind);
    transition.duration_ms = duration_ms;
    return transition;
}

// From shows A, To shows B: a layer-by-layer switch fades A out, then B in, 300 ms each.
class TransitionDuration : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Start");
    Uuid canvas = main_canvas_id(state);
    Uuid from = add_scene(state, "From");
    Uuid to = add_scene(state, "To");

    TransitionDuration() {
        add_layer(state, from, item_contents::Source{add_source(state, "A")});
        add_layer(state, to, item_contents::Source{add_source(state, "B")});
    }

    void arrive_with(Transition transition) {
        edit_scene(state, to, [&](Scene& s) { s.transition_in = std::move(transition); });
    }
};

TEST_F(TransitionDuration, IsTheKindsOwnLengthExceptForCutStingerAndLayerByLayer) {
    const struct {
        std::string what;
        Transition transition;
        std::optional<uint32_t> expected;
    } cases[] = {
        {"cut", of_kind(transition_kinds::Cut{}, 500), 0},
        {"fade", of_kind(transition_kinds::Fade{}, 800), 800},
        {"slide", of_kind(transition_kinds::Slide{}, 0), 0},
        {"stinger", of_kind(Stinger{}, 1000), std::nullopt},
        // The plan's length, not the record's duration.
        {"layer by layer", of_kind(LayerByLayer{}, 5), 600},
    };
    for (const auto& c : cases) {
        arrive_with(c.transition);
        EXPECT_EQ(transition_duration_ms(state, canvas, from, to), c.expected) << c.what;
    }
}

TEST_F(TransitionDuration, FollowsTheOverrideWaitingOnTheCanvasAndPlansOnThatCanvas) {
    arrive_with(of_kind(transition_kinds::Fade{}, 800));
    const Uuid elsewhere = add_scene(state, "Elsewhere");
    state.transition_overrides = std::move(state.transition_overrides)
                                     .set(canvas, {of_kind(transition_kinds::Fade{}, 250), to, 1});
    EXPECT_EQ(transition_duration_ms(state, canvas, from, to), 250u);
    // An override for another scene leaves the usual choice.
    EXPECT_EQ(transition_duration_ms(state, canvas, from, elsewhere), 0u);

    // The scenes have no layout on the vertical canvas, so a layer-by-layer switch has no plan.
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    state.transition_overrides =
        std::move(state.transition_overrides).set(vertical, {of_kind(LayerByLayer{}, 700), to, 2});
    EXPECT_EQ(transition_duration_ms(state, vertical, from, to), std::nullopt);
}

}  // namespace
}  // namespace tandra
