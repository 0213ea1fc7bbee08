#include "render/composition/layout_spine/frozen_layouts.h"

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

struct Colour {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scene_order[0];
    Uuid source = add_source(state, "Colour", "tandra.color");
    Uuid layer;

    Colour() {
        set_source_property(state, source, "color", Value{Rgba{1, 0, 0, 1}});
        set_source_property(state, source, "size", Value{std::pair<double, double>{0.5, 0.5}});
        layer = add_layer(state, scene, item_contents::Source{source});
        change_layer(state, scene, layer, [](Item& item) { item.freeze_on_air = true; });
    }

    CanvasFramePlan plan(FrozenLayouts* frozen, int64_t now = 0) const {
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return plan_canvas_frame(LayoutContext{state, {}, main, main, main, now, frozen}, scene);
    }
};

TEST(FrozenLayouts, AFreezingLayerIsMeasuredOnceAndThenLaidOutFromWhatItHeld) {
    Colour c;
    FrozenLayouts frozen;
    c.plan(&frozen, 100);
    ASSERT_EQ(frozen.measured.size(), 1u);
    EXPECT_EQ(frozen.measured[0].first, c.layer);
    EXPECT_EQ(frozen.measured[0].second.frozen_ms, 100);
    EXPECT_EQ(frozen.laid_out, std::set<Uuid>{c.layer});
    frozen.held.insert(frozen.measured.front());
    frozen.measured.clear();

    set_source_property(c.state, c.source, "color", Value{Rgba{0, 0, 1, 1}});
    const CanvasFramePlan held = c.plan(&frozen, 200);
    ASSERT_EQ(held.shown.laid_out.layers.size(), 1u);
    EXPECT_EQ(held.shown.laid_out.layers[0].tint, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(frozen.measured.empty());
    // Without the table (off air) the same layer shows its source as it is.
    EXPECT_EQ(c.plan(nullptr).shown.laid_out.layers[0].tint, (std::array<float, 4>{0, 0, 1, 1}));
}

// A colour takes no crop: held as it is whatever the crop.
TEST(FrozenLayouts, AFrozenLayerTakesItsCurrentCropAsItsSourceDoes) {
    Colour c;
    FrozenLayouts frozen;
    change_layer(c.state, c.scene, c.layer, [](Item& item) { item.crop = CropPx{10, 0, 0, 0}; });
    c.plan(&frozen);
    ASSERT_EQ(frozen.measured.size(), 1u);
    // Held without its crop: the whole picture, 540 pixels wide.
    EXPECT_NEAR(frozen.measured[0].second.measured.natural_size[0], 0.5, 1e-9);
    EXPECT_FALSE(frozen.measured[0].second.takes_crop);
    frozen.held.insert(frozen.measured.front());
    change_layer(c.state, c.scene, c.layer, [](Item& item) { item.crop = CropPx{54, 0, 0, 0}; });
    const CanvasFramePlan held = c.plan(&frozen);
    const CanvasFramePlan live = c.plan(nullptr);
    ASSERT_EQ(held.shown.laid_out.layers.size(), 1u);
    EXPECT_EQ(held.shown.laid_out.layers[0].corners, live.shown.laid_out.layers[0].corners);
    EXPECT_EQ(held.shown.laid_out.layers[0].crop, live.shown.laid_out.layers[0].crop);
}

// A scene's picture does take it.
TEST(FrozenLayouts, AFrozenSceneLayerIsCutByItsCurrentCrop) {
    Colour c;
    const Uuid inner = add_scene(c.state, "Inner");
    const Uuid shows = add_layer(c.state, c.scene, item_contents::Scene{inner});
    change_layer(c.state, c.scene, shows, [](Item& item) { item.freeze_on_air = true; });
    FrozenLayouts frozen;
    c.plan(&frozen);
    ASSERT_EQ(frozen.measured.size(), 2u);
    EXPECT_EQ(frozen.measured[1].first, shows);
    EXPECT_TRUE(frozen.measured[1].second.takes_crop);
    for (const auto& entry : frozen.measured) {
        frozen.held.insert(entry);
    }
    change_layer(c.state, c.scene, shows, [](Item& item) { item.crop = CropPx{960, 0, 0, 0}; });
    const CanvasFramePlan held = c.plan(&frozen);
    const CanvasFramePlan live = c.plan(nullptr);
    ASSERT_EQ(held.shown.laid_out.layers.size(), 2u);
    EXPECT_EQ(held.shown.laid_out.layers[1].corners, live.shown.laid_out.layers[1].corners);
    EXPECT_EQ(held.shown.laid_out.layers[1].crop, live.shown.laid_out.layers[1].crop);
    EXPECT_NE(held.shown.laid_out.layers[1].crop, (std::array<float, 4>{0, 0, 1, 1}));
}

TEST(FrozenLayouts, ACropIsCutWithinThePartAlreadyShown) {
    MeasuredLayer whole{quad_contents::Solid{}, {2, 1}, {0.5f, 0, 1, 1}, {1, 1, 1, 1}};
    const MeasuredLayer cut = recropped(whole, CropPx{100, 0, 0, 0}, 100);  // half of 200 px
    EXPECT_NEAR(cut.natural_size[0], 1, 1e-9);
    EXPECT_EQ(cut.uv, (std::array<float, 4>{0.75f, 0, 1, 1}));
    EXPECT_EQ(recropped(whole, CropPx{}, 100).uv, whole.uv);
}

}  // namespace
}  // namespace tandra::render
