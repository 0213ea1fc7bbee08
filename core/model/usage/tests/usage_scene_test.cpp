// How each scene is built and where it is used, which scenes may take a new layer of a given
// content, and whether a scene's layers lead back to a scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "tests/usage_fixtures.h"
#include "model/usage/usage_scene.h"

namespace tandra {
namespace {

using namespace testing;

ModelState collection() {
    return new_collection(1920, 1080, 60, "Start");
}

Uuid start_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

TEST(SceneUsage, LiveSourceTypes) {
    const struct {
        std::string_view type_id;
        bool live;
    } cases[] = {
        {"tandra.camera", true},          {"tandra.media", true},
        {"tandra.display_capture", true}, {"tandra.audio_input", true},
        {"tandra.audio_", true},          {"tandra.text", false},
        {"tandra.color", false},          {"tandra.media.file", false},
        {"tandra.audio", false},          {"tandra.Camera", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_live_source_type(c.type_id), c.live) << c.type_id;
    }
}

TEST(SceneUsage, CountsLayersSourcesNestsAndLiveSourcesThroughNesting) {
    ModelState state = collection();
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid screen = add_source(state, "Screen", "tandra.display_capture");
    const Uuid text = add_source(state, "Text", "tandra.text");
    const Uuid a = start_scene(state);
    const Uuid b = add_scene(state, "B");
    const Uuid dividers = add_scene(state, "Dividers");
    add_layer(state, a, item_contents::Source{camera});
    add_layer_on(state, a, vertical, item_contents::Source{camera});
    add_layer(state, a, item_contents::Scene{b});
    add_layer(state, a, item_contents::Scene{b});
    add_layer(state, a, item_contents::Divider{});
    add_layer(state, b, item_contents::Source{screen});
    add_layer(state, b, item_contents::Source{text});
    add_layer(state, b, item_contents::Source{camera});
    add_layer(state, b, item_contents::Scene{new_id()});  // names no scene
    add_layer(state, dividers, item_contents::Divider{});
    const Uuid on_air_rule = add_rule(state, "On air", a);
    const Uuid layer_rule_target = add_layer(state, b, item_contents::Source{text});
    add_rule(state, "Names a layer only", layer_rule_target);

    const std::vector<SceneUsage> usages = scene_usages(state);
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[0], (SceneUsage{.scene = a,
                                     .layers = 4,
                                     .sources = 1,
                                     .nests = {b},
                                     .nested_in = {},
                                     .rules = {on_air_rule},
                                     .live_sources = 2}));
    EXPECT_EQ(usages[1].layers, 5u);
    EXPECT_EQ(usages[1].sources, 3u);
    EXPECT_EQ(usages[1].nested_in, std::vector<Uuid>{a});
    EXPECT_EQ(usages[1].live_sources, 2u);
    EXPECT_TRUE(usages[1].rules.empty());
    EXPECT_EQ(usages[2], SceneUsage{.scene = dividers});
    EXPECT_EQ(
        *json::to_compact(usages[2]),
        R"({"scene":")" + uuid_text(dividers) +
            R"(","layers":0,"sources":0,"nests":[],"nested_in":[],"rules":[],"live_sources":0})");
}

TEST(SceneUsage, NestingLoopsEndAndScenesOutsideTheSceneListGetNoEntry) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid media = add_source(state, "Media", "tandra.media");
    const Uuid a = start_scene(state);
    const Uuid b = add_scene(state, "B");
    const Uuid self = add_scene(state, "Self");
    const Uuid unlisted = add_scene(state, "Unlisted");
    state.scene_order = std::move(state.scene_order).erase(3);
    add_layer(state, a, item_contents::Source{camera});
    add_layer(state, a, item_contents::Scene{b});
    add_layer(state, b, item_contents::Source{media});
    add_layer(state, b, item_contents::Scene{a});
    add_layer(state, self, item_contents::Scene{self});
    add_layer(state, unlisted, item_contents::Scene{a});

    const std::vector<SceneUsage> usages = scene_usages(state);
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[0].live_sources, 2u);
    EXPECT_EQ(usages[0].nested_in, (std::vector<Uuid>{b, unlisted}));
    EXPECT_EQ(usages[1].live_sources, 2u);
    EXPECT_EQ(usages[2].nests, std::vector<Uuid>{self});
    EXPECT_EQ(usages[2].nested_in, std::vector<Uuid>{self});

    for (const Uuid& scene : {a, b, self}) {
        EXPECT_TRUE(scene_layer_leads_to(state, **state.scenes.find(scene), scene));
    }
    EXPECT_FALSE(scene_layer_leads_to(state, **state.scenes.find(self), a));
}

TEST(SceneUsage, CandidatesCountMatchingLayersAndBlockLoops) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera");
    const Uuid top = start_scene(state);
    const Uuid middle = add_scene(state, "Middle");
    const Uuid bottom = add_scene(state, "Bottom");
    const Uuid parent = add_scene(state, "Parent");
    add_layer(state, top, item_contents::Scene{middle});
    add_layer(state, middle, item_contents::Scene{bottom});
    add_layer(state, middle, item_contents::Scene{bottom});
    add_layer(state, parent, item_contents::Scene{top});
    add_layer(state, bottom, item_contents::Source{camera});
    add_layer(state, bottom, item_contents::Source{camera});
    add_layer(state, bottom, item_contents::Divider{});

    using Counts = std::vector<uint64_t>;
    const auto counts = [&](const ItemContent& content) {
        Counts layers;
        for (const SceneCandidate& candidate : scene_candidates(state, content)) {
            layers.push_back(candidate.layers);
        }
        return layers;
    };
    EXPECT_EQ(counts(item_contents::Source{camera}), (Counts{0, 0, 2, 0}));
    EXPECT_EQ(counts(item_contents::Scene{bottom}), (Counts{0, 2, 0, 0}));
    EXPECT_EQ(counts(item_contents::Divider{}), (Counts{0, 0, 0, 0}));

    const std::vector<SceneCandidate> candidates =
        scene_candidates(state, item_contents::Scene{top});
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].blocked, CandidateBlock{candidate_blocks::Itself{}});
    EXPECT_EQ(candidates[1].blocked, CandidateBlock{candidate_blocks::Inside{top}});
    EXPECT_EQ(candidates[2].blocked, CandidateBlock{candidate_blocks::Inside{top}});
    EXPECT_EQ(candidates[3].blocked, std::nullopt);  // a parent of the content is no loop
    EXPECT_EQ(*json::to_compact(candidates[1]),
              R"({"scene":")" + uuid_text(middle) + R"(","name":"Middle","layers":0,)" +
                  R"("blocked":{"kind":"inside","scene":")" + uuid_text(top) + R"("}})");
    EXPECT_EQ(*json::to_compact(candidates[3]),
              R"({"scene":")" + uuid_text(parent) + R"(","name":"Parent","layers":1})");
    for (const SceneCandidate& candidate : scene_candidates(state, item_contents::Divider{})) {
        EXPECT_EQ(candidate.blocked, std::nullopt);
    }
}

}  // namespace
}  // namespace tandra
