#include "render/composition/layout_spine/layer_boxes.h"

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

constexpr double aspect = 16.0 / 9.0;

struct Project {
    ModelState state = new_collection(1920, 1080, 30, "A");
    Uuid a = state.scene_order[0];

    Uuid colour_source(std::pair<double, double> size) {
        const Uuid source = add_source(state, "Colour", "tandra.color");
        set_source_property(state, source, "size", Value{size});
        return source;
    }
    // A layer at `pos`, scaled by `scale`, made visible or hidden.
    Uuid layer(const Uuid& scene, ItemContent content, std::pair<double, double> pos,
               double scale = 1, bool visible = true) {
        const Uuid item = add_layer(state, scene, content);
        change_layer(state, scene, item, [&](Item& i) {
            Transform at;
            at.pos = pos;
            at.scale = {scale, scale};
            i.placement = Free{at};
            i.visible = visible;
        });
        return item;
    }
    std::vector<LayerBox> boxes() {
        LayoutMeasures m;
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return layer_boxes(LayoutContext{state, m, main, main, main, 0}, a, {aspect, 1});
    }
};

void expect_near(LayoutVec got, LayoutVec want, const char* what) {
    EXPECT_NEAR(got[0], want[0], 1e-9) << what;
    EXPECT_NEAR(got[1], want[1], 1e-9) << what;
}

TEST(LayerBoxes, ADrawnLayerHasItsBoxAndMapAndAHiddenOneNone) {
    Project p;
    const Uuid colour = p.colour_source({0.5, 0.5});
    const Uuid shown = p.layer(p.a, item_contents::Source{colour}, {0.5, 0.25});
    p.layer(p.a, item_contents::Source{colour}, {0.1, 0.1}, 1, false);
    const std::vector<LayerBox> boxes = p.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].item, shown);
    EXPECT_EQ(boxes[0].shows, colour);
    expect_near(boxes[0].min, {0.5, 0.25}, "min");
    expect_near(boxes[0].max, {1.0, 0.75}, "max");
    expect_near(boxes[0].map.x_axis, {0.5, 0}, "x axis");
    expect_near(boxes[0].map.origin, {0.5, 0.25}, "origin");
}

TEST(LayerBoxes, ANestedSceneShownTwiceAddsItsLayersOncePerShowing) {
    Project p;
    const Uuid b = add_scene(p.state, "B");
    const Uuid colour = p.colour_source({aspect / 2, 0.5});
    p.layer(b, item_contents::Source{colour}, {0, 0});  // B's top left quarter
    const Uuid left = p.layer(p.a, item_contents::Scene{b}, {0, 0}, 0.5);
    const Uuid right = p.layer(p.a, item_contents::Scene{b}, {aspect / 2, 0.5}, 0.5);
    const std::vector<LayerBox> boxes = p.boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].item, left);
    EXPECT_EQ(boxes[0].shows, b);
    EXPECT_EQ(boxes[1].shows, colour);
    EXPECT_EQ(boxes[2].item, right);
    EXPECT_EQ(boxes[3].shows, colour);
    // B at half size: its quarter is an eighth of the canvas, at each showing's own place.
    expect_near(boxes[1].min, {0, 0}, "first min");
    expect_near(boxes[1].max, {aspect / 4, 0.25}, "first max");
    expect_near(boxes[3].min, {aspect / 2, 0.5}, "second min");
    expect_near(boxes[3].max, {aspect * 3 / 4, 0.75}, "second max");
}

TEST(LayerBoxes, ScenesShowingEachOtherAreWalkedOnce) {
    Project p;
    const Uuid b = add_scene(p.state, "B");
    const Uuid colour = p.colour_source({0.2, 0.2});
    p.layer(p.a, item_contents::Source{colour}, {0, 0});
    p.layer(p.a, item_contents::Scene{b}, {0, 0}, 0.5);
    p.layer(b, item_contents::Source{colour}, {0, 0});
    p.layer(b, item_contents::Scene{p.a}, {0, 0}, 0.5);
    const std::vector<LayerBox> boxes = p.boxes();
    ASSERT_EQ(boxes.size(), 4u);  // A's two, then B's two; A is not entered again
    EXPECT_EQ(boxes[1].shows, b);
    EXPECT_EQ(boxes[3].shows, p.a);
}

TEST(LayerBoxes, AStingerReadsTheSceneAsTheTargetCanvasDrawsIt) {
    Project p;
    const Uuid colour = p.colour_source({0.5, 0.5});
    p.layer(p.a, item_contents::Source{colour}, {0.5, 0.25});
    const Uuid vertical = add_canvas(p.state, "Vertical", canvas_roles::Vertical{});
    p.state.canvases = std::move(p.state.canvases).set(vertical, [&] {
        Canvas c = **p.state.canvases.find(vertical);
        c.resolution = {1080, 1920};
        return share(std::move(c));
    }());
    LayoutMeasures m;
    const LayoutCanvas main = layout_canvas(*main_canvas(p.state));
    const LayoutCanvas target = layout_canvas(**p.state.canvases.find(vertical));
    // Drawn on the main canvas, the scene has its own frame there.
    const auto on_main = stinger_layer_boxes(LayoutContext{p.state, m, target, main, main, 0}, p.a);
    ASSERT_EQ(on_main.size(), 1u);
    expect_near(on_main[0].max, {1.0, 0.75}, "main");
    // The vertical canvas has no layout of the scene: nothing is laid out on it.
    EXPECT_TRUE(stinger_layer_boxes(LayoutContext{p.state, m, main, target, main, 0}, p.a).empty());
}

}  // namespace
}  // namespace tandra::render
