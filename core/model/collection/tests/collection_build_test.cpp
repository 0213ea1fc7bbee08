// Building a model from a read collection file: the silent repairs and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/collection/collection_build.h"
#include "model/collection/collection_file.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

class CollectionBuild : public ::testing::Test {
  protected:
    CollectionBuild() : state(new_collection(1920, 1080, 60, "Scene")) {
        first_scene = state.scenes.begin()->first;
    }
    CollectionFile file() const { return collection_file_of(state, "saved"); }
    static std::string refusal(CollectionFile file) {
        auto built = build_model(std::move(file));
        return built ? "ok" : built.error();
    }

    ModelState state;
    Uuid first_scene;
};

TEST_F(CollectionBuild, MendsTheSceneOrderDroppingRepeatsAndAppendingWhatIsMissing) {
    const Uuid second = add_scene(state, "Second");
    const Uuid divider = new_id();
    state.scene_dividers =
        std::move(state.scene_dividers).set(divider, share(SceneDivider{divider, "Part"}));
    CollectionFile f = file();
    f.scene_order = {second, new_id(), second};
    const ModelState built = *build_model(std::move(f));
    EXPECT_EQ(std::vector<Uuid>(built.scene_order.begin(), built.scene_order.end()),
              (std::vector<Uuid>{second, first_scene, divider}));
}

TEST_F(CollectionBuild, KeepsTheLaterOfTwoRecordsWithOneId) {
    CollectionFile f = file();
    Canvas later = f.canvases[0];
    later.name = test_name("Renamed");
    f.canvases.push_back(later);
    const ModelState built = *build_model(std::move(f));
    ASSERT_EQ(built.canvases.size(), 1u);
    EXPECT_EQ(built.canvases.begin()->second->name.text(), "Renamed");
}

TEST_F(CollectionBuild, KeepsOnlyTransitionPairsFromASceneOrDividerToAnotherScene) {
    const Uuid second = add_scene(state, "Second");
    const Uuid divider = new_id();
    state.scene_dividers =
        std::move(state.scene_dividers).set(divider, share(SceneDivider{divider, {}}));
    CollectionFile f = file();
    f.transition_pairs = {{first_scene, second, {}},  {divider, second, {}},
                          {second, divider, {}},      {second, second, {}},
                          {new_id(), second, {}}};
    const ModelState built = *build_model(std::move(f));
    EXPECT_EQ(built.transition_pairs.size(), 2u);
    EXPECT_TRUE(built.transition_pairs.contains({first_scene, second}));
    EXPECT_TRUE(built.transition_pairs.contains({divider, second}));
}

TEST_F(CollectionBuild, DropsAMissingVirtualCameraSceneAndAMissingPreview) {
    CollectionFile f = file();
    f.vcam_scene = new_id();
    f.preview = new_id();
    const ModelState built = *build_model(f);
    EXPECT_FALSE(built.vcam_scene);
    EXPECT_FALSE(built.preview);
    f.preview = first_scene;
    EXPECT_EQ(build_model(f)->preview, first_scene);
}

TEST_F(CollectionBuild, AllowsTheReplayOnlyWhenTheOlderFlagDoesNotForbidIt) {
    CollectionFile f = file();
    f.obs_replay_allowed = true;
    EXPECT_TRUE(build_model(f)->obs_replay_allowed);
    f.obs_replay_off = true;
    EXPECT_FALSE(build_model(f)->obs_replay_allowed);
}

TEST_F(CollectionBuild, DerivesGroupsFromTheScenesUnderTheGroupsDividerThatAreShown) {
    const Uuid groups = new_id();
    const Uuid after = new_id();
    state.scene_dividers = std::move(state.scene_dividers)
                               .set(groups, share(SceneDivider{groups, "Groups from OBS"}))
                               .set(after, share(SceneDivider{after, "Other"}));
    state.scene_order = {};
    state.scene_order = std::move(state.scene_order).push_back(first_scene).push_back(groups);
    const Uuid shown = add_scene(state, "A");
    add_scene(state, "B");
    state.scene_order = std::move(state.scene_order).push_back(after);
    const Uuid later = add_scene(state, "C");
    add_layer(state, first_scene, item_contents::Scene{shown});
    add_layer(state, first_scene, item_contents::Scene{later});

    CollectionFile f = file();
    f.obs_groups.reset();
    const ModelState built = *build_model(std::move(f));
    ASSERT_EQ(built.obs_groups.size(), 1u);
    EXPECT_TRUE(built.obs_groups.contains(shown));
}

TEST_F(CollectionBuild, ForgetsATimersStateOnlyWhenItIsNotToKeepRunning) {
    const Uuid timer = add_source(state, "Timer", "tandra.timer");
    auto with = [&](std::optional<Value> keep) {
        Source source = **state.sources.find(timer);
        source.props.values.insert_or_assign("timer_state", Value(PropertyText{"running"}));
        if (keep) {
            source.props.values.insert_or_assign("timer_keep_running", *keep);
        }
        CollectionFile f = file();
        f.sources = {source};
        const ModelState built = *build_model(std::move(f));
        return find_property((*built.sources.find(timer))->props, "timer_state") != nullptr;
    };
    EXPECT_FALSE(with(Value(false)));
    EXPECT_TRUE(with(Value(true)));
    EXPECT_TRUE(with(std::nullopt));
    EXPECT_TRUE(with(Value(PropertyText{"false"})));
}

TEST_F(CollectionBuild, RefusesWhatCannotBeMended) {
    CollectionFile no_main = file();
    no_main.canvases[0].role = canvas_roles::Vertical{};
    EXPECT_EQ(refusal(no_main), "no Main canvas");

    CollectionFile no_scenes = file();
    no_scenes.scenes.clear();
    no_scenes.program.clear();
    EXPECT_EQ(refusal(no_scenes), "no scenes");

    ModelState named = state;
    add_source(named, "Scene ");  // the same key as the scene "Scene"
    EXPECT_EQ(refusal(collection_file_of(named, "")), "duplicate name \"Scene\"");

    CollectionFile stray_layout = file();
    const Uuid gone = new_id();
    stray_layout.scenes[0].layouts.emplace(gone, SceneLayout{gone, FrameSize{}, {}});
    EXPECT_EQ(refusal(stray_layout), "scene \"Scene\" has a layout for a missing canvas");

    ModelState missing = state;
    const Uuid nowhere = new_id();
    add_layer(missing, first_scene, item_contents::Source{nowhere});
    EXPECT_EQ(refusal(collection_file_of(missing, "")),
              "scene \"Scene\" places a missing node " + uuid_text(nowhere));

    ModelState loop = state;
    const Uuid inner = add_scene(loop, "Inner");
    add_layer(loop, first_scene, item_contents::Scene{inner});
    add_layer(loop, inner, item_contents::Scene{first_scene});
    EXPECT_EQ(refusal(collection_file_of(loop, "")), "scene \"Scene\" contains itself");

    CollectionFile program = file();
    program.program.emplace(new_id(), first_scene);
    EXPECT_EQ(refusal(program), "program points at a missing canvas or scene");

    // One id for a source and a scene: a look-up by id could only ever find one of them.
    CollectionFile twins = file();
    Source twin;
    twin.id = first_scene;
    twin.name = test_name("Twin");
    twin.type_id = "tandra.color";
    twins.sources.push_back(twin);
    EXPECT_EQ(refusal(twins),
              "the id " + uuid_text(first_scene) + " is used by a source and a scene");
}

}  // namespace
}  // namespace tandra
