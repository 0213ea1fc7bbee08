#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "render/composition/lit_scenes/lit_scene_services.h"

namespace tandra::render {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[0] = n;
    return id;
}

// Layers 0-1 from item 1 (an aurora), layer 2 from item 2, layers 3-5 from item 3 (an aurora);
// a pack transition reveals layers 2-4.
SceneGroup six_layers() {
    SceneGroup group;
    group.layout.layers.resize(6);
    group.item_spans = {
        {id_of(1), 0, 2, {}, {}}, {id_of(2), 2, 3, {}, {}}, {id_of(3), 3, 6, {}, {}}};
    LayerTransitionRun reveal;
    reveal.first = 2;
    reveal.end = 5;
    group.layer_transitions.push_back(reveal);
    return group;
}

TEST(LitSceneLayers, TheLightLayersAndTheSpansThatStayTogether) {
    const SceneGroup group = six_layers();
    const auto aurora = [](const Uuid& item) { return item == id_of(1) || item == id_of(3); };
    EXPECT_EQ(group_light_layers(group, aurora),
              (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(group_light_layers(group, {}), std::vector<bool>(6, false));
    const std::vector<TiedLayers> tied = group_tied_layers(group);
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (const TiedLayers& t : tied) {
        spans.push_back({t.start, t.end});
    }
    // A one-layer item ties nothing.
    EXPECT_EQ(spans, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 2}, {3, 6}, {2, 5}}));
    // Layers 3 and 4 are revealed with layer 2, and layer 5 comes from their item: all join the
    // run of layer 2, which is then not light.
    EXPECT_EQ(lit_scene_runs(group_light_layers(group, aurora), tied),
              (std::vector<LitRun>{{0, 2, true}, {2, 6, false}}));
}

TEST(LitSceneLayers, TheCollectionsAuroraItemsAndItsScenesWithAnAmbientMatch) {
    using namespace tandra::testing;
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid program = state.program.begin()->second;
    const Uuid aurora = add_source(state, "Aurora", "tandra.aurora");
    const Uuid lamp = add_source(state, "Lamp", "tandra.color");
    const Uuid light = add_layer(state, program, item_contents::Source{aurora});
    const Uuid plain = add_layer(state, program, item_contents::Source{lamp});
    const Uuid matched = add_scene(state, "Matched");
    const Uuid switched_off = add_scene(state, "Switched off");
    const auto with_match = [](bool enabled) {
        return [enabled](Scene& s) {
            Filter grade;
            grade.type_id = "tandra.filter.color_correction";
            Filter match;
            match.type_id = "tandra.filter.ambient";
            match.enabled = enabled;
            s.filters = {grade, match};
        };
    };
    edit_scene(state, matched, with_match(true));
    edit_scene(state, switched_off, with_match(false));
    const LitSceneFacts facts = lit_scene_facts(state);
    EXPECT_TRUE(facts.light.contains(light));
    EXPECT_FALSE(facts.light.contains(plain));
    ASSERT_TRUE(facts.scene_filters.contains(matched));
    EXPECT_EQ(facts.scene_filters.at(matched).size(), 2u);  // the whole list, in order
    EXPECT_FALSE(facts.scene_filters.contains(switched_off));
    EXPECT_FALSE(facts.scene_filters.contains(program));
}

}  // namespace
}  // namespace tandra::render
