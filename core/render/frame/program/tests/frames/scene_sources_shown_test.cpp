#include <gtest/gtest.h>

#include <vector>

#include "render/frame/program/program_phases.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

TEST(SceneSourcesShown, VisibleAndHidingLayersThroughNestedScenesEachSceneOnce) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid canvas = main_canvas_id(state);
    const Uuid nested = add_scene(state, "Nested");
    const Uuid a = add_source(state, "A");
    const Uuid b = add_source(state, "B");
    const Uuid hidden = add_source(state, "Hidden");
    const Uuid hiding = add_source(state, "Hiding");
    add_layer(state, scene, item_contents::Source{a});
    add_layer(state, scene, item_contents::Scene{nested});
    add_layer(state, nested, item_contents::Source{b});
    add_layer(state, nested, item_contents::Scene{scene});  // shows itself: walked once
    const Uuid hidden_layer = add_layer(state, scene, item_contents::Source{hidden});
    change_layer(state, scene, hidden_layer, [](Item& item) { item.visible = false; });
    const Uuid hiding_layer = add_layer(state, scene, item_contents::Source{hiding});
    change_layer(state, scene, hiding_layer, [](Item& item) {
        item.visible = false;
        item.reveal = Reveal{false, 1000, LayerTransition{}};
        item.reveal->transition.duration_ms = 500;
    });
    EXPECT_EQ(scene_sources_shown(state, canvas, scene, 1499), (std::vector<Uuid>{a, b, hiding}));
    EXPECT_EQ(scene_sources_shown(state, canvas, scene, 1500), (std::vector<Uuid>{a, b}));
    // A hide whose end is past the 64-bit range still plays.
    change_layer(state, scene, hiding_layer,
                 [](Item& item) { item.reveal->started_ms = INT64_MAX - 100; });
    EXPECT_EQ(scene_sources_shown(state, canvas, scene, INT64_MAX),
              (std::vector<Uuid>{a, b, hiding}));
}

}  // namespace
}  // namespace tandra::clock
