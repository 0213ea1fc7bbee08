// Where a source is used: layers, scenes, rules, detectors, referring sources and scenes, audio
// group and transitions, and the record's JSON form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "tests/usage_fixtures.h"
#include "model/usage/usage_source.h"

namespace tandra {
namespace {

using namespace testing;

ModelState collection() {
    return new_collection(1920, 1080, 60, "Start");
}

Uuid start_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

TEST(SourceUsage, AnIdThatIsNoSourceGivesTheEmptyUsageOfThatId) {
    ModelState state = collection();
    const Uuid scene = start_scene(state);
    add_rule(state, "Mentions the scene", scene);
    for (const Uuid& id : {new_id(), scene}) {
        const std::string text = uuid_text(id);
        EXPECT_EQ(*json::to_compact(source_usage(state, id)),
                  R"({"source":")" + text +
                      R"(","layers":[],"scenes":[],"rules":[],"detectors":[],"sources":[],)"
                      R"("scene_filters":[],"audio_group":null,"transitions":false})");
    }
}

TEST(SourceUsage, ListsEveryLayerAndEachSceneOnceWithoutCarryingUsageUpToNestingScenes) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const Uuid a = start_scene(state);
    const Uuid b = add_scene(state, "B");
    const Uuid first = add_layer(state, a, item_contents::Source{camera});
    const Uuid second = add_layer(state, a, item_contents::Source{camera});
    const Uuid upright = add_layer_on(state, a, vertical, item_contents::Source{camera});
    add_layer(state, b, item_contents::Scene{a});

    const SourceUsage usage = source_usage(state, camera);
    const Uuid main = main_canvas_id(state);
    // Canvas ids rise with creation, so the main layout comes first.
    EXPECT_EQ(usage.layers,
              (std::vector<LayerRef>{{a, main, first}, {a, main, second}, {a, vertical, upright}}));
    EXPECT_EQ(usage.scenes, std::vector<Uuid>{a});
}

TEST(SourceUsage, ListsRulesThatMentionTheSourceItsFiltersOrItsLayersInNameByteOrder) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera");
    const Uuid other = add_source(state, "Other");
    const Uuid filter = add_filter(state, camera, "Blur");
    const Uuid layer = add_layer(state, start_scene(state), item_contents::Source{camera});
    const Uuid alpha = add_rule(state, "alpha", camera);
    const Uuid intro_2 = add_rule(state, "Intro 2", filter);
    const Uuid zed = add_rule(state, "Zed", layer, /*enabled=*/false);
    const Uuid intro = add_rule(state, "Intro", camera);
    add_rule(state, "Unrelated", other);

    EXPECT_EQ(source_usage(state, camera).rules, (std::vector<Uuid>{intro, intro_2, zed, alpha}));
}

TEST(SourceUsage, ListsDetectorsAndTheSourcesAndScenesWhoseSettingsPointAtIt) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera");
    const Uuid other = add_source(state, "Other");
    const Uuid watcher = add_detector(state, {other, camera});
    add_detector(state, {other});
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", camera);
    const Uuid masked = add_source(state, "Masked");
    const Uuid mask = add_filter(state, masked, "Mask");
    set_filter_node_ref(state, masked, mask, "a", camera);
    set_filter_node_ref(state, masked, mask, "b", camera);
    const Uuid empty_ref = add_source(state, "Empty");
    set_node_ref(state, empty_ref, "source", std::nullopt);
    set_node_ref(state, camera, "source", camera);  // pointing at itself never counts
    const Uuid scene = add_scene(state, "Effects");
    const Uuid effect = add_filter(state, scene, "Effect");
    set_filter_node_ref(state, scene, effect, "source", camera);

    const SourceUsage usage = source_usage(state, camera);
    EXPECT_EQ(usage.detectors, std::vector<Uuid>{watcher});
    EXPECT_EQ(usage.sources, (std::vector<Uuid>{mirror, masked}));
    EXPECT_EQ(usage.scene_filters, std::vector<Uuid>{scene});
}

TEST(SourceUsage, AudioGroupComesFromTheAudioSettingsAndTransitionsFromDefaultAndSavedOnes) {
    ModelState state = collection();
    const Uuid group = new_id();
    const Uuid silent = add_source(state, "Silent");
    const Uuid ungrouped = add_source(state, "Ungrouped");
    edit_source(state, ungrouped, [](Source& s) { s.audio = AudioSettings{}; });
    const Uuid grouped = add_source(state, "Grouped");
    edit_source(state, grouped, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->group = group;
    });
    const Uuid in_default = add_source(state, "In default");
    const Uuid in_saved = add_source(state, "In saved");
    const Uuid in_pair = add_source(state, "In pair");
    state.transition.name = uuid_text(in_default);
    Transition saved = state.transition;
    saved.name = uuid_text(in_saved);
    state.transitions = std::move(state.transitions).push_back(saved);
    Transition pair = state.transition;
    pair.name = uuid_text(in_pair);
    state.transition_pairs = std::move(state.transition_pairs).set({new_id(), new_id()}, pair);

    const struct {
        Uuid source;
        std::optional<Uuid> audio_group;
        bool transitions;
    } cases[] = {
        {silent, std::nullopt, false},  {ungrouped, std::nullopt, false},
        {grouped, group, false},        {in_default, std::nullopt, true},
        {in_saved, std::nullopt, true}, {in_pair, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const SourceUsage usage = source_usage(state, c.source);
        EXPECT_EQ(usage.audio_group, c.audio_group) << uuid_text(c.source);
        EXPECT_EQ(usage.transitions, c.transitions) << uuid_text(c.source);
    }
}

}  // namespace
}  // namespace tandra
