// A new collection: its one canvas and scene, their ids' order, and how copies share records.

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

TEST(NewCollection, HoldsOneMainCanvasWithOneEmptySceneOnProgram) {
    const ModelState state = new_collection(1920, 1080, 60, "Scene");

    ASSERT_EQ(state.canvases.size(), 1u);
    const Canvas& canvas = *state.canvases.begin()->second;
    EXPECT_EQ(canvas.name.text(), "Main");
    EXPECT_TRUE(std::holds_alternative<canvas_roles::Main>(canvas.role));
    EXPECT_EQ(canvas.resolution, (Resolution{1920, 1080}));
    EXPECT_EQ(canvas.fps, (Rational{60, 1}));
    EXPECT_EQ(canvas.reference_height_px, 1080u);
    EXPECT_EQ(canvas.presence, CanvasPresence::active);

    ASSERT_EQ(state.scenes.size(), 1u);
    const Scene& scene = *state.scenes.begin()->second;
    EXPECT_EQ(scene.name.text(), "Scene");
    EXPECT_EQ(scene.next_item_id, 1);
    ASSERT_EQ(scene.layouts.size(), 1u);
    const auto& [layout_key, layout] = *scene.layouts.begin();
    EXPECT_EQ(layout_key, canvas.id);
    EXPECT_EQ(layout.canvas, canvas.id);
    EXPECT_TRUE(std::holds_alternative<frame_sizes::Canvas>(layout.frame));
    EXPECT_TRUE(layout.items.empty());

    ASSERT_EQ(state.scene_order.size(), 1u);
    EXPECT_EQ(state.scene_order[0], scene.id);
    ASSERT_EQ(state.program.size(), 1u);
    EXPECT_EQ(*state.program.find(canvas.id), scene.id);
    EXPECT_FALSE(state.preview);
    EXPECT_TRUE(state.sources.empty());
    EXPECT_EQ(state.rev, 0u);
    EXPECT_EQ(state.transition, Transition{});
}

TEST(NewCollection, IdsRiseFromCanvasToSceneAndAcrossCollections) {
    const ModelState first = new_collection(1280, 720, 30, "One");
    const ModelState second = new_collection(1280, 720, 30, "Two");
    const Uuid first_canvas = first.canvases.begin()->first;
    const Uuid first_scene = first.scenes.begin()->first;
    const Uuid second_canvas = second.canvases.begin()->first;
    EXPECT_LT(first_canvas, first_scene);
    EXPECT_LT(first_scene, second_canvas);
    EXPECT_LT(second_canvas, new_id());
}

TEST(ModelState, DefaultIsEmptyWithAZeroCut) {
    const ModelState state;
    EXPECT_EQ(state.transition, Transition{});
    EXPECT_EQ(state.transition.duration_ms, 0u);
    EXPECT_FALSE(state.transition_audio);
    EXPECT_TRUE(state.canvases.empty());
    EXPECT_TRUE(state.scene_order.empty());
}

TEST(ModelState, ACopyEditedLeavesTheOriginalAndSharesUntouchedRecords) {
    const ModelState original = new_collection(1920, 1080, 60, "Scene");
    ModelState copy = original;
    const Uuid scene_id = copy.scenes.begin()->first;
    Scene renamed = **copy.scenes.find(scene_id);
    renamed.name = *parse_name("Renamed");
    copy.scenes = std::move(copy.scenes).set(scene_id, share(std::move(renamed)));

    EXPECT_EQ((*original.scenes.find(scene_id))->name.text(), "Scene");
    EXPECT_EQ((*copy.scenes.find(scene_id))->name.text(), "Renamed");
    // The canvas record was not touched, so both states hold the same one.
    EXPECT_EQ(original.canvases.begin()->second.get(), copy.canvases.begin()->second.get());
}

}  // namespace
}  // namespace tandra
