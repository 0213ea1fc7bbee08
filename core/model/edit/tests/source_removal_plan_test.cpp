// What removing, deleting or merging sources would touch, and the plan's JSON form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/edit/sources/source_removal_plan.h"
#include "model/state/tests/model_fixtures.h"
#include "model/usage/tests/usage_fixtures.h"

namespace tandra {
namespace {

using namespace testing;
using Ids = std::vector<Uuid>;

ModelState collection() {
    return new_collection(1920, 1080, 60, "Start");
}

Uuid start_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

TEST(SourcePlan, AnEmptyPlanWritesEveryListEmpty) {
    ModelState state = collection();
    EXPECT_EQ(*json::to_compact(plan_source_removal(state, new_id(), true)),
              R"({"layers":[],"deleted":[],"rules_disabled":[],"rules_to_manual":[],)"
              R"("rules_repointed":[],"detectors_trimmed":[],"detectors_deleted":[],)"
              R"("detectors_repointed":[],"settings_cleared":[],"settings_repointed":[]})");
}

// A camera on two scenes, its microphone owned by it, and what depends on them.
struct RemovalFixture {
    ModelState state = collection();
    Uuid camera = add_source(state, "Camera", "tandra.camera");
    Uuid microphone = add_source(state, "Microphone", "tandra.audio_input");
    Uuid third = add_source(state, "Third");
    Uuid filter = add_filter(state, camera, "Blur");
    Uuid mic_filter = add_filter(state, microphone, "Gate");
    Uuid a = start_scene(state);
    Uuid b = add_scene(state, "B");
    Uuid layer_a = add_layer(state, a, item_contents::Source{camera});
    Uuid layer_b = add_layer(state, b, item_contents::Source{camera});
    Uuid only_camera = add_detector(state, {camera, microphone});
    Uuid shared = add_detector(state, {camera, third});
    Uuid elsewhere = add_detector(state, {third});
    Uuid names_layer = add_rule(state, "names layer", layer_b);
    Uuid names_source = add_rule(state, "Names source", camera);
    Uuid names_filter = add_rule(state, "Names filter", filter);
    Uuid names_mic_filter = add_rule(state, "Mic filter", mic_filter);
    Uuid disabled = add_rule(state, "Disabled", camera, /*enabled=*/false);
    Uuid detect = add_detect_rule(state, "Detect", only_camera);
    Uuid detect_shared = add_detect_rule(state, "Detect shared", shared);
    Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    Uuid effects = add_scene(state, "Effects");

    RemovalFixture() {
        edit_source(state, microphone, [&](Source& s) { s.owner = camera; });
        set_node_ref(state, mirror, "source", camera);
        const Uuid effect = add_filter(state, effects, "Effect");
        set_filter_node_ref(state, effects, effect, "source", camera);
    }
};

TEST(SourcePlan, RemovingKeepsTheSourceAndSwitchesOffOnlyRulesNamingItsLayers) {
    RemovalFixture f;
    const SourcePlan plan = plan_source_removal(f.state, f.camera, false);
    const Uuid main = main_canvas_id(f.state);
    EXPECT_EQ(plan, (SourcePlan{.layers = {{f.a, main, f.layer_a}, {f.b, main, f.layer_b}},
                                .rules_disabled = {f.names_layer}}));
}

TEST(SourcePlan, DeletingTakesCompanionsAlongAndSortsRulesAndDetectors) {
    RemovalFixture f;
    const SourcePlan plan = plan_source_removal(f.state, f.camera, true);
    EXPECT_EQ(plan.deleted, Ids{f.camera});
    // Names in byte order; a rule on a trimmed detector names no removed id and a disabled rule
    // is never switched off.
    EXPECT_EQ(plan.rules_disabled,
              (Ids{f.names_mic_filter, f.names_filter, f.names_source, f.names_layer}));
    EXPECT_EQ(plan.rules_to_manual, Ids{f.detect});
    EXPECT_EQ(plan.detectors_deleted, Ids{f.only_camera});
    EXPECT_EQ(plan.detectors_trimmed, Ids{f.shared});
    EXPECT_EQ(plan.settings_cleared, (Ids{f.mirror, f.effects}));
    EXPECT_TRUE(plan.rules_repointed.empty() && plan.detectors_repointed.empty() &&
                plan.settings_repointed.empty());
}

TEST(SourcePlan, MergingRepointsWhatUsedTheMergedSources) {
    ModelState state = collection();
    const Uuid keep = add_source(state, "Keep");
    const Uuid a = add_source(state, "A");
    const Uuid b = add_source(state, "B");
    const Uuid b_filter = add_filter(state, b, "Blur");
    const Uuid scene = start_scene(state);
    const Uuid layer_a = add_layer(state, scene, item_contents::Source{a});
    const Uuid layer_keep = add_layer(state, scene, item_contents::Source{keep});
    const Uuid layer_b = add_layer(state, scene, item_contents::Source{b});
    const Uuid names_a = add_rule(state, "names A", a);
    const Uuid names_b_filter = add_rule(state, "names B's filter", b_filter);
    const Uuid off_names_b = add_rule(state, "off, names B", b, /*enabled=*/false);
    add_rule(state, "names keep", keep);
    const Uuid watches_b = add_detector(state, {keep, b});
    add_detector(state, {keep});
    set_node_ref(state, keep, "source", a);  // the kept source itself is examined
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", b);
    set_node_ref(state, a, "source", b);  // merged sources go; their settings do not count
    const Uuid effects = add_scene(state, "Effects");
    const Uuid effect = add_filter(state, effects, "Effect");
    set_filter_node_ref(state, effects, effect, "source", a);
    (void)layer_keep;

    const Uuid unknown = new_id();
    const Ids merged{a, keep, b, a, unknown};
    const SourcePlan plan = plan_source_merge(state, keep, merged);
    const Uuid main = main_canvas_id(state);
    EXPECT_EQ(plan, (SourcePlan{.layers = {{scene, main, layer_a}, {scene, main, layer_b}},
                                .deleted = {a, b, unknown},
                                .rules_disabled = {names_b_filter},
                                .rules_repointed = {names_a, off_names_b},
                                .detectors_repointed = {watches_b},
                                .settings_repointed = {keep, mirror, effects}}));

    const Ids only_keep{keep, keep};
    EXPECT_EQ(plan_source_merge(state, keep, only_keep), SourcePlan{});
}

}  // namespace
}  // namespace tandra
