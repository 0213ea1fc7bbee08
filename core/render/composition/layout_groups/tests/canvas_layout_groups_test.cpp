#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/canvas_layout_groups.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

TEST(CanvasLayoutGroups, LayersWithPicturesAndNestedScenesGoToTheirGroups) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = state.scene_order[0];
    const Uuid inner = add_scene(state, "Inner");
    const Uuid shown = add_source(state, "Shown", "tandra.image");
    set_source_property(state, shown, "file", Value{PropertyText{"shown.png"}});
    const Uuid waiting = add_source(state, "Waiting", "tandra.image");
    set_source_property(state, waiting, "file", Value{PropertyText{"waiting.png"}});
    const Uuid inside = add_source(state, "Inside", "tandra.image");
    set_source_property(state, inside, "file", Value{PropertyText{"shown.png"}});
    const Uuid first = add_layer(state, scene, item_contents::Source{shown});
    add_layer(state, scene, item_contents::Source{waiting});
    const Uuid nested = add_layer(state, scene, item_contents::Scene{inner});
    const Uuid inner_item = add_layer(state, inner, item_contents::Source{inside});

    LayoutMeasures m;
    m.image_file = [](const Source& s) { return std::optional<std::string>(*text_property(s.props, "file")); };
    m.image_size = [](const std::string&) { return std::optional<MeasuredPixels>(MeasuredPixels{192, 108}); };
    const LayoutCanvas main = layout_canvas(*main_canvas(state));
    const CanvasFramePlan plan = plan_canvas_frame(LayoutContext{state, m, main, main, main, 0}, scene);

    // Only "shown.png" is held: the waiting layer is left out of this frame.
    auto find = [](const QuadContent& c) -> std::optional<FoundPicture> {
        const auto* f = std::get_if<quad_contents::ImageFile>(&c);
        if (f == nullptr || f->path != "shown.png") return std::nullopt;
        return FoundPicture{EntryPicture{nullptr, 1}, std::nullopt};
    };
    const CanvasLayout layout = canvas_layout_groups(plan, find);
    ASSERT_TRUE(layout.scenes.contains(scene));
    const SceneGroups& groups = layout.scenes.at(scene);
    ASSERT_EQ(groups.top.layout.layers.size(), 2u);
    ASSERT_EQ(groups.top.item_spans.size(), 2u);
    EXPECT_EQ(groups.top.item_spans[0].item, first);
    EXPECT_EQ(groups.top.item_spans[1].item, nested);
    EXPECT_EQ(groups.top.item_spans[1].first, 1u);
    EXPECT_EQ(groups.top.layout.layers[1].nested_scene, inner);
    EXPECT_EQ(groups.top.pictures[0].alpha_mode, 1u);
    ASSERT_EQ(groups.nested.size(), 1u);
    EXPECT_EQ(groups.nested[0].scene, inner);
    EXPECT_NEAR(groups.nested[0].natural_width, 16.0 / 9.0, 1e-12);
    EXPECT_NEAR(groups.nested[0].natural_height, 1, 1e-12);
    ASSERT_EQ(groups.nested[0].item_spans.size(), 1u);
    EXPECT_EQ(groups.nested[0].item_spans[0].item, inner_item);
    // A picture of 192 x 108 pixels placed at the top left of a 1080-high canvas.
    EXPECT_NEAR(groups.top.layout.layers[0].corners[2][0], 192.0 / 1080, 1e-12);
}

}  // namespace
}  // namespace tandra::render
