#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

LayoutContext context_for(const ModelState& state, const Uuid& target_id, int64_t now = 0) {
    LayoutMeasures m;
    m.picture_size = [](const Uuid&) -> std::optional<MeasuredPixels> { return std::nullopt; };
    const LayoutCanvas main = layout_canvas(*main_canvas(state));
    const LayoutCanvas target = layout_canvas(**state.canvases.find(target_id));
    return LayoutContext{state, m, target, target, main, now};
}

Uuid first_scene(const ModelState& state) { return state.scene_order[0]; }

void edit_layer(ModelState& state, const Uuid& scene, const Uuid& item,
                const std::function<void(Item&)>& change) {
    change_layer(state, scene, item, change);
}

TEST(PlanCanvasFrame, AFullCanvasColourFillsTheCanvas) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    const Uuid red = add_source(state, "Red", "tandra.color");
    set_source_property(state, red, "color", Value{Rgba{1, 0, 0, 1}});
    const Uuid item = add_layer(state, scene, item_contents::Source{red});
    edit_layer(state, scene, item, [](Item& i) { i.placement = FullCanvas{}; });
    const CanvasFramePlan plan = plan_canvas_frame(context_for(state, main_canvas_id(state)), scene);
    ASSERT_EQ(plan.shown.laid_out.layers.size(), 1u);
    const PlacedLayer& q = plan.shown.laid_out.layers[0];
    EXPECT_NEAR(q.corners[2][0], 16.0 / 9.0, 1e-12);
    EXPECT_NEAR(q.corners[2][1], 1, 1e-12);
    EXPECT_EQ(q.tint, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(std::holds_alternative<quad_contents::Solid>(plan.shown.contents[0]));
    EXPECT_EQ(plan.shown.items[0], item);
    EXPECT_TRUE(plan.passes.empty());
    EXPECT_FALSE(plan.fitted);
}

TEST(PlanCanvasFrame, NestedScenesArePlannedOnceBeforeTheirViewers) {
    ModelState state = new_collection(1920, 1080, 30, "A");
    const Uuid a = first_scene(state);
    const Uuid b = add_scene(state, "B");
    add_layer(state, a, item_contents::Scene{b});
    add_layer(state, a, item_contents::Scene{b});
    const LayoutContext c = context_for(state, main_canvas_id(state));
    const CanvasFramePlan once = plan_canvas_frame(c, a);
    ASSERT_EQ(once.passes.size(), 1u);
    EXPECT_EQ(once.passes[0].scene, b);
    ASSERT_EQ(once.shown.laid_out.layers.size(), 2u);
    EXPECT_EQ(once.shown.laid_out.layers[1].nested_scene, b);

    // B shows A back: a pass for A (nested in B), then B; the walk stops at B inside A.
    add_layer(state, b, item_contents::Scene{a});
    const CanvasFramePlan cycle = plan_canvas_frame(context_for(state, main_canvas_id(state)), a);
    ASSERT_EQ(cycle.passes.size(), 2u);
    EXPECT_EQ(cycle.passes[0].scene, a);
    EXPECT_EQ(cycle.passes[1].scene, b);
}

TEST(PlanCanvasFrame, ASceneWithoutAVerticalLayoutIsLetterboxed) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    state.canvases = std::move(state.canvases).set(vertical, [&] {
        Canvas c = **state.canvases.find(vertical);
        c.resolution = {1080, 1920};
        c.reference_height_px = 1920;
        return share(std::move(c));
    }());
    const CanvasFramePlan plan = plan_canvas_frame(context_for(state, vertical), scene);
    EXPECT_TRUE(plan.fitted);
    ASSERT_EQ(plan.shown.laid_out.layers.size(), 1u);
    const PlacedLayer& q = plan.shown.laid_out.layers[0];
    // 16:9 at 1080 of 1920 reference: the full width 9/16, height (9/16)^2 in the middle.
    const double height = (9.0 / 16.0) * (9.0 / 16.0);
    EXPECT_NEAR(q.corners[0][0], 0, 1e-12);
    EXPECT_NEAR(q.corners[0][1], (1 - height) / 2, 1e-12);
    EXPECT_NEAR(q.corners[2][0], 9.0 / 16.0, 1e-12);
    EXPECT_NEAR(q.corners[2][1], (1 + height) / 2, 1e-12);
    ASSERT_EQ(plan.passes.size(), 1u);
    EXPECT_EQ(plan.passes[0].scene, scene);
    // Laid out on the main canvas, its picture measured in the vertical canvas's heights.
    EXPECT_NEAR(plan.passes[0].frame[0], 16.0 / 9.0, 1e-12);
    EXPECT_NEAR(plan.passes[0].picture_size[0], 1, 1e-12);
    EXPECT_NEAR(plan.passes[0].picture_size[1], 1080.0 / 1920.0, 1e-12);
}

void set_frame(ModelState& state, const Uuid& scene, frame_sizes::Custom frame) {
    Scene framed = **state.scenes.find(scene);
    framed.layouts.at(main_canvas_id(state)).frame = frame;
    state.scenes = std::move(state.scenes).set(scene, share(std::move(framed)));
}

TEST(PlanCanvasFrame, ANestedSceneWithANaNOrNegativeRatioIsSkippedAndTheRestDrawn) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        SCOPED_TRACE(bad);
        ModelState state = new_collection(1920, 1080, 30, "A");
        const Uuid a = first_scene(state);
        const Uuid broken = add_scene(state, "Broken");
        const Uuid fine = add_scene(state, "Fine");
        set_frame(state, broken, {bad, 1});
        add_layer(state, a, item_contents::Scene{broken});
        add_layer(state, a, item_contents::Scene{fine});
        const CanvasFramePlan plan =
            plan_canvas_frame(context_for(state, main_canvas_id(state)), a);
        ASSERT_EQ(plan.shown.laid_out.layers.size(), 1u);
        EXPECT_EQ(plan.shown.laid_out.layers[0].nested_scene, fine);
        ASSERT_EQ(plan.passes.size(), 1u);
        EXPECT_EQ(plan.passes[0].scene, fine);
    }
}

TEST(PlanCanvasFrame, ALetterboxedSceneWithANaNRatioShowsNothing) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    set_frame(state, scene, {std::numeric_limits<double>::quiet_NaN(), 1});
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const CanvasFramePlan plan = plan_canvas_frame(context_for(state, vertical), scene);
    EXPECT_TRUE(plan.fitted);
    EXPECT_TRUE(plan.shown.laid_out.layers.empty());
    EXPECT_TRUE(plan.passes.empty());
}

TEST(LayerDrawnAt, VisibilityAndRunningRevealsDecide) {
    struct Row {
        const char* name;
        bool visible;
        std::optional<bool> showing;  // none: no reveal
        int64_t now;
        bool drawn;
    };
    // A reveal started at 1000 waits 100 ms and runs 500.
    for (const Row& row : {
             Row{"visible", true, std::nullopt, 0, true},
             Row{"hidden", false, std::nullopt, 0, false},
             Row{"show before its delay", true, true, 1050, false},
             Row{"show running", true, true, 1200, true},
             Row{"show done", true, true, 1600, true},
             Row{"hide still playing", false, false, 1599, true},
             Row{"hide done", false, false, 1600, false},
             Row{"hidden with a show reveal", false, true, 1200, false},
         }) {
        SCOPED_TRACE(row.name);
        Item item;
        item.visible = row.visible;
        if (row.showing) {
            Reveal r;
            r.showing = *row.showing;
            r.started_ms = 1000;
            r.transition.delay_ms = 100;
            r.transition.duration_ms = 500;
            item.reveal = r;
        }
        EXPECT_EQ(layer_drawn_at(item, row.now), row.drawn);
    }
    // A start near the end of time does not wrap round.
    Item late;
    late.visible = false;
    late.reveal = Reveal{false, std::numeric_limits<int64_t>::max() - 10, {}};
    late.reveal->transition.duration_ms = 500;
    EXPECT_TRUE(layer_drawn_at(late, 0));
}

TEST(LayOutScene, ClippingOpacityAndLoading) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid hidden_base = add_layer(state, scene, item_contents::Source{colour});
    const Uuid clipped = add_layer(state, scene, item_contents::Source{colour});
    const Uuid half = add_layer(state, scene, item_contents::Source{colour});
    const Uuid nearly = add_layer(state, scene, item_contents::Source{colour});
    add_layer(state, scene, item_contents::Source{camera});
    edit_layer(state, scene, hidden_base, [](Item& i) { i.visible = false; });
    edit_layer(state, scene, clipped, [](Item& i) { i.clip.to_below = true; });
    edit_layer(state, scene, half, [](Item& i) { i.opacity = 0.5; });
    edit_layer(state, scene, nearly, [](Item& i) { i.opacity = 0.99999999; });
    const CanvasFramePlan plan = plan_canvas_frame(context_for(state, main_canvas_id(state)), scene);
    // The clipped layer goes with its hidden base; the camera has no frame yet.
    EXPECT_EQ(plan.shown.items, (std::vector<Uuid>{half, nearly}));
    EXPECT_FLOAT_EQ(plan.shown.laid_out.layers[0].tint[3], 0.5f);
    EXPECT_FLOAT_EQ(plan.shown.laid_out.layers[1].tint[3], 1.0f);
    EXPECT_EQ(plan.loading, (LoadingTally{{"tandra.camera (no frame yet)", 1}}));
}

TEST(LayOutScene, AMovingLayerIsDrawnWhereItStandsAtTheFrameTime) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    set_source_property(state, colour, "size", Value{std::pair{0.5, 0.5}});
    const Uuid item = add_layer(state, scene, item_contents::Source{colour});
    edit_layer(state, scene, item, [](Item& i) {
        Transform to;
        to.pos = {1, 0};
        i.placement = Free{to};
        i.opacity = 1;
        Motion m;
        m.from_placement = Free{Transform{}};
        m.from_opacity = 0;
        m.started_ms = 1000;
        m.duration_ms = 1000;
        i.motion = m;
    });
    struct Row {
        int64_t now;
        double left;
        float alpha;
    };
    // Linear easing: half way there at 1500; at its end the layer stands at its own place.
    for (Row row : {Row{1000, 0, 0}, Row{1500, 0.5, 0.5f}, Row{3000, 1, 1}}) {
        SCOPED_TRACE(row.now);
        const CanvasFramePlan plan =
            plan_canvas_frame(context_for(state, main_canvas_id(state), row.now), scene);
        ASSERT_EQ(plan.shown.laid_out.layers.size(), 1u);
        EXPECT_NEAR(plan.shown.laid_out.layers[0].corners[0][0], row.left, 1e-9);
        EXPECT_NEAR(plan.shown.laid_out.layers[0].tint[3], row.alpha, 1e-6);
    }
}

TEST(LayOutScene, ASwitcherInItsFadeDrawsBothMembers) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = first_scene(state);
    const Uuid out_member = add_source(state, "Out", "tandra.color");
    const Uuid in_member = add_source(state, "In", "tandra.color");
    set_source_property(state, out_member, "color", Value{Rgba{1, 0, 0, 0.8f}});
    const Uuid switcher = add_source(state, "Switcher", "tandra.switcher");
    set_node_ref(state, switcher, "source", in_member);
    set_node_ref(state, switcher, "switch_from", out_member);
    set_source_property(state, switcher, "switch_mix", Value{0.25});
    add_layer(state, scene, item_contents::Source{switcher});
    const CanvasFramePlan plan = plan_canvas_frame(context_for(state, main_canvas_id(state)), scene);
    ASSERT_EQ(plan.shown.laid_out.layers.size(), 2u);
    // The outgoing member first, at 1 - mix of its own alpha; the incoming one at mix.
    EXPECT_FLOAT_EQ(plan.shown.laid_out.layers[0].tint[0], 1.0f);
    EXPECT_FLOAT_EQ(plan.shown.laid_out.layers[0].tint[3], 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(plan.shown.laid_out.layers[1].tint[3], 0.25f);

    // With the fade over only the member on show is drawn.
    set_source_property(state, switcher, "switch_mix", Value{1.0});
    const CanvasFramePlan done = plan_canvas_frame(context_for(state, main_canvas_id(state)), scene);
    ASSERT_EQ(done.shown.laid_out.layers.size(), 1u);
    EXPECT_FLOAT_EQ(done.shown.laid_out.layers[0].tint[3], 1.0f);
}

}  // namespace
}  // namespace tandra::render
