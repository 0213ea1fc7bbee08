// A layer border's look on a laid-out layer: an outside border widens the quad by its reach
// while the picture keeps its place, an inside one leaves the quad alone, a sound-following
// width and an ambient glow come from the tick's reaction, and a frame without area gets none.

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/layer_borders.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// A 100 x 50 pixel layer at (10, 20) on a canvas of reference height 100.
PlacedLayer square_layer() {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{0.1, 0.2}, LayoutPoint{1.1, 0.2}, LayoutPoint{1.1, 0.7},
                     LayoutPoint{0.1, 0.7}};
    return layer;
}

tandra::Look bordered(double width, tandra::BorderAlign align, double glow = 0) {
    tandra::Look look;
    Border border;
    border.width = width;
    border.glow = glow;
    border.colors = {Rgba{0, 0, 1, 1}};
    border.align = align;
    look.border = border;
    return look;
}

struct ReachCase {
    const char* name;
    tandra::BorderAlign align;
    double width;
    double glow;
    double reach;  // pixels the quad grows by on each side
};

TEST(LayerBorderLook, TheQuadGrowsByWhatTheBorderReachesOutside) {
    const ReachCase cases[] = {
        {"outside", tandra::BorderAlign::outside, 4, 0, 4},
        {"outside with a glow, which fades out over twice its length", tandra::BorderAlign::outside,
         4, 6, 16},
        {"inside with a glow", tandra::BorderAlign::inside, 4, 6, 12},
        {"centred", tandra::BorderAlign::center, 4, 0, 2},
        {"inside", tandra::BorderAlign::inside, 4, 0, 0},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedLayer layer = square_layer();
        apply_layer_look(layer, new_id(), bordered(c.width, c.align, c.glow), 100, 0, nullptr);
        ASSERT_TRUE(layer.look.has_value());
        EXPECT_FLOAT_EQ(layer.look->size[0], 100);
        EXPECT_FLOAT_EQ(layer.look->size[1], 50);
        EXPECT_FLOAT_EQ(layer.look->border, static_cast<float>(c.width));
        const double r = c.reach / 100;
        EXPECT_NEAR(layer.corners[0][0], 0.1 - r, 1e-9);
        EXPECT_NEAR(layer.corners[0][1], 0.2 - r, 1e-9);
        EXPECT_NEAR(layer.corners[2][0], 1.1 + r, 1e-9);
        EXPECT_NEAR(layer.corners[2][1], 0.7 + r, 1e-9);
        EXPECT_FLOAT_EQ(layer.local[0][0], static_cast<float>(-c.reach));
        EXPECT_FLOAT_EQ(layer.local[2][1], static_cast<float>(50 + c.reach));
        // The picture's edges stay where the layer's were: (0, 0) to (1, 1) at the old corners.
        const float u_per_px = 1.0f / 100;
        const float v_per_px = 1.0f / 50;
        EXPECT_NEAR(layer.crop[0], -c.reach * u_per_px, 1e-6);
        EXPECT_NEAR(layer.crop[3], 1 + c.reach * v_per_px, 1e-6);
    }
}

TEST(LayerBorderLook, TheReactionGivesTheWidthAndTheAmbientColour) {
    PlacedLayer layer = square_layer();
    BorderReaction reaction;
    reaction.sound_width = 12;
    reaction.glow = BorderGlow{{1, 0, 0}, 1};
    apply_layer_look(layer, new_id(), bordered(4, tandra::BorderAlign::inside), 100, 0, &reaction);
    ASSERT_TRUE(layer.look.has_value());
    EXPECT_FLOAT_EQ(layer.look->border, 12);
    EXPECT_FLOAT_EQ(layer.look->colors[0][0], 1);
    EXPECT_FLOAT_EQ(layer.look->colors[0][2], 0);
    EXPECT_FLOAT_EQ(layer.look->colors[0][3], 1);
}

TEST(LayerBorderLook, ALayerWithoutAreaOrWithALookThatDrawsNothingIsLeftAsItIs) {
    PlacedLayer flat = square_layer();
    flat.corners[1] = flat.corners[0];
    flat.corners[2] = flat.corners[3];
    apply_layer_look(flat, new_id(), bordered(4, tandra::BorderAlign::outside), 100, 0, nullptr);
    EXPECT_FALSE(flat.look.has_value());
    PlacedLayer plain = square_layer();
    apply_layer_look(plain, new_id(), tandra::Look{}, 100, 0, nullptr);
    EXPECT_FALSE(plain.look.has_value());
    EXPECT_EQ(plain.corners, square_layer().corners);
}

struct TubeCase {
    const char* name;
    BorderStyle style;
    bool flicker_on;
    std::optional<int64_t> lit_ms;
    int64_t now_ms;
    float light;
};

TEST(LayerBorderLook, ATubeThatLightsUpStuttersFromItsLitTimeAndOtherBordersShineFully) {
    constexpr int64_t lit = 1'700'000'000'000;
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    const TubeCase cases[] = {
        {"a flat border", BorderStyle::flat, true, lit, lit, 1},
        {"a tube without ignition flicker", BorderStyle::tube, false, lit, lit, 1},
        {"a tube just lit", BorderStyle::tube, true, lit, lit, 0.08f},
        {"a tube whose clock went back before it lit", BorderStyle::tube, true, lit, lit - 500,
         0.08f},
        {"a tube lit 1.3 s ago, past its ignition", BorderStyle::tube, true, lit, lit + 1300, 1},
        {"a tube not lit", BorderStyle::tube, true, std::nullopt, lit, 1},
        {"a tube lit at the first instant, now the last", BorderStyle::tube, true,
         std::numeric_limits<int64_t>::min(), most, 1},
    };
    const Uuid layer = new_id();
    for (const TubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        tandra::Look look = bordered(4, tandra::BorderAlign::inside);
        look.border->style = c.style;
        look.border->flicker_on = c.flicker_on;
        BorderReaction reaction;
        reaction.lit_since = c.lit_ms;
        const float light = border_tube_light(layer, *look.border, &reaction, c.now_ms);
        EXPECT_FLOAT_EQ(light, c.light);
        PlacedLayer placed = square_layer();
        apply_layer_look(placed, layer, look, 100, c.now_ms, &reaction);
        ASSERT_TRUE(placed.look.has_value());
        EXPECT_FLOAT_EQ(placed.look->intensity, c.light);
    }
}

TEST(LayerBorderRows, OnlyLayersWithABorderAreListedWithWhatTheyReactTo) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid source = add_source(state, "Colour", "tandra.color");
    add_layer(state, scene, item_contents::Source{source});
    const Uuid framed = add_layer(state, scene, item_contents::Source{source});
    const Uuid microphone = new_id();
    edit_layer(state, framed, [&](Item& item) {
        item.look = bordered(5, tandra::BorderAlign::outside);
        BorderAudio audio;
        audio.follow = FollowSource{microphone};
        item.look->border->audio = audio;
        item.look->border->ambient = 0.5;
    });
    const std::vector<BorderRow> rows = border_rows(state);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].layer, framed);
    EXPECT_DOUBLE_EQ(rows[0].width, 5);
    EXPECT_DOUBLE_EQ(rows[0].ambient, 0.5);
    ASSERT_TRUE(rows[0].sound.has_value());
    EXPECT_EQ(rows[0].sound->follow, BorderSound::Follow::source);
    EXPECT_EQ(rows[0].sound->sources, std::vector<Uuid>{microphone});
}

}  // namespace
}  // namespace tandra::render
