#include "output/projectors/source_projector_scene.h"

#include <gtest/gtest.h>

#include <variant>

#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

TEST(SourceProjectorCollection, ACopyHoldsTheSourceAloneFillingTheCanvas) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Source camera;
    camera.id = new_id();
    camera.type_id = "tandra.camera";
    state.sources = std::move(state.sources).set(camera.id, share(camera));
    const SourceProjectorIds ids{new_id(), new_id()};

    const Result<ModelState> copy = source_projector_collection(state, camera.id, ids);
    ASSERT_TRUE(copy) << copy.error().message;
    EXPECT_FALSE(state.scenes.contains(ids.scene));  // the live collection is untouched
    const Shared<Scene>* scene = copy->scenes.find(ids.scene);
    ASSERT_NE(scene, nullptr);
    const Uuid canvas = main_canvas(*copy)->id;
    const auto layout = (*scene)->layouts.find(canvas);
    ASSERT_NE(layout, (*scene)->layouts.end());
    ASSERT_EQ(layout->second.items.size(), 1u);
    const Item& item = layout->second.items.front();
    EXPECT_EQ(item.id, ids.item);
    const auto* shown = std::get_if<item_contents::Source>(&item.content);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->source, camera.id);
    EXPECT_TRUE(std::holds_alternative<FullCanvas>(item.placement));
    // What is on air stays on air.
    EXPECT_EQ(canvas_program_scene(*copy, canvas), canvas_program_scene(state, canvas));
}

TEST(SourceProjectorCollection, WithoutAMainCanvasOrASourceNothingIsMade) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const SourceProjectorIds ids{new_id(), new_id()};
    const Result<ModelState> unknown = source_projector_collection(state, new_id(), ids);
    ASSERT_FALSE(unknown);
    EXPECT_TRUE(unknown.error().message.starts_with("couldn't show the source alone: "))
        << unknown.error().message;
    const Result<ModelState> no_canvas = source_projector_collection(ModelState{}, new_id(), ids);
    ASSERT_FALSE(no_canvas);
    EXPECT_EQ(no_canvas.error().message, "the collection has no Main canvas");
}

}  // namespace
}  // namespace tandra
